/*
 * Wraps the utility class object: gTools creates one Tools on first use and keeps it in a
 * function-local unique_ptr, and releaseTools drops it so the next gTools creates a new one. Each
 * Tools method forwards its arguments to m_object and passes the returned HRESULT through
 * throwIfFailed, turning any failure into a runtime error. Output parameters are filled by the
 * object and returned by value.
 */
#include "core/program/tools.h"

#include "com/activation.h"
#include "runtime/vberror.h"

#include <memory>

namespace core::program {

namespace {

std::unique_ptr<Tools>& instance()
{
    static std::unique_ptr<Tools> tools;
    return tools;
}

} // namespace

void throwIfFailed(com::HRESULT h)
{
    if (com::succeeded(h))
        return;
    // A runtime error of the class keeps its own number; any other failure code becomes 440.
    runtime::raise(com::isRuntimeError(h) ? com::runtimeErrorNumber(h) : 440);
}

Tools::Tools()
{
    // A failing code and a success that leaves the pointer null both raise 429.
    if (com::failed(com::createInstance(utilix::CLSID_clsUtilix, utilix::IID__clsUtilix, m_object)) || !m_object)
        runtime::raise(runtime::ErrCannotCreateObject);
}

QString Tools::getINIval(const QString& file, const QString& section, const QString& key, const QString& def)
{
    QVariant result;
    // The object writes the value into a QVariant, converted to text here.
    throwIfFailed(m_object->getINIval(file, section, key, def, &result));
    return result.toString();
}

void Tools::letINIval(const QString& file, const QString& section, const QString& key, const QString& value)
{
    throwIfFailed(m_object->letINIval(file, section, key, value));
}

void Tools::letRegVal(utilix::Hkeys hkey, const QString& key, const QString& name, const QVariant& value,
                      utilix::RegValueType type)
{
    // The object takes the type by address, so the by-value copy is passed.
    throwIfFailed(m_object->letRegVal(hkey, key, name, value, &type));
}

// The bool is converted to the object's variant boolean form before the call.
void Tools::MouseCursor(bool show) { throwIfFailed(m_object->MouseCursor(com::toVariantBool(show))); }

void Tools::MouseCenter(int32_t hwnd) { throwIfFailed(m_object->MouseCenter(hwnd)); }

int32_t Tools::WindowAlwaysTop(int32_t hwnd, bool top)
{
    int32_t result = 0;
    throwIfFailed(m_object->WindowAlwaysTop(hwnd, com::toVariantBool(top), &result));
    return result;
}

int32_t Tools::WindowToFront(int32_t hwnd)
{
    int32_t result = 0;
    throwIfFailed(m_object->WindowToFront(hwnd, &result));
    return result;
}

void Tools::SoundPlay(const QString& wave, int32_t flags)
{
    // The integer flags become a SoundFlags value whose address is passed.
    auto f = utilix::SoundFlags(flags);
    throwIfFailed(m_object->SoundPlay(wave, &f));
}

int32_t Tools::SilentSoundCheck()
{
    int32_t result = 0;
    throwIfFailed(m_object->SilentSoundCheck(&result));
    return result;
}

int32_t Tools::StartProgramAndWait(const QString& cmd, int32_t style, int32_t timeout)
{
    int32_t result = 0;
    throwIfFailed(m_object->StartProgramAndWait(cmd, style, timeout, &result));
    return result;
}

QString Tools::BrowseForFolder(int32_t hwnd, const QString& caption)
{
    QString result;
    throwIfFailed(m_object->BrowseForFolder(hwnd, caption, &result));
    return result;
}

Tools& gTools()
{
    auto& tools = instance();
    // When the constructor throws, tools stays null, so the next call tries again.
    if (!tools)
        tools = std::make_unique<Tools>();
    return *tools;
}

void releaseTools() { instance().reset(); }

} // namespace core::program
