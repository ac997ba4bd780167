#pragma once
// gTools: the program's one instance of the utility class, created through the
// registry on first use. Tools wraps the methods the program calls with their usual
// defaults; a failing call throws runtime::VbError (a runtime error of the class keeps
// its number, any other failure is 440), so callers handle it with the error policy.

#include "com/comptr.h"
#include "utilix/utilix.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace core::program {

// A failed call as a runtime error: 0x800A00nn is error nn, anything else error 440.
void throwIfFailed(com::HRESULT h);

class Tools {
public:
    // Creates a new instance of the class; runtime error 429 when it cannot be created.
    Tools();
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

    // Writes def back into the file when the key is missing or empty and def is not.
    QString getINIval(const QString& file, const QString& section, const QString& key, const QString& def = QString());
    void letINIval(const QString& file, const QString& section, const QString& key, const QString& value);
    void letRegVal(utilix::Hkeys hkey, const QString& key, const QString& name, const QVariant& value,
                   utilix::RegValueType type);
    void MouseCursor(bool show);
    void MouseCenter(int32_t hwnd);
    int32_t WindowAlwaysTop(int32_t hwnd, bool top);
    int32_t WindowToFront(int32_t hwnd);
    void SoundPlay(const QString& wave, int32_t flags = 0);
    int32_t SilentSoundCheck();
    int32_t StartProgramAndWait(const QString& cmd, int32_t style = 1, int32_t timeout = 60);
    QString BrowseForFolder(int32_t hwnd = 0, const QString& caption = QString());

    // For the methods not wrapped here.
    utilix::_clsUtilix* object() const { return m_object.get(); }

private:
    com::ComPtr<utilix::_clsUtilix> m_object;
};

// The instance, created on first use (throws 429 when that fails; the next use tries
// again).
Tools& gTools();
// Ends the instance; called before the application object goes.
void releaseTools();

} // namespace core::program
