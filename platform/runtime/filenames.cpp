/*
 * Decodes file name bytes strictly as UTF-8 first and, only when that fails, walks them sequence
 * by sequence, turning each byte outside valid UTF-8 into U+DC00 plus the byte. fileNameFromText
 * reverses this by cutting the text at kept-byte characters and writing their byte back; the
 * display and lowercase helpers treat those characters apart from the text around them. The
 * current folder comes from getcwd's raw bytes, so undecodable names survive.
 */
#include "runtime/filenames.h"

#include <QDir>
#include <QStringDecoder>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace runtime {

namespace {

// Bytes below 0x80 are always valid, so kept bytes only reach U+DC80 to U+DCFF, the range
// isKeptByte tests.
constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // A low surrogate after a high one is half of a real character.
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()));
}

// Length of the valid UTF-8 sequence at name[i], 0 when there is none.
int validSequence(QByteArrayView name, qsizetype i)
{
    const uchar lead = uchar(name[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid.
    if (i + length > name.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(name[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past the last code point are not UTF-8.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fileNameToText(QByteArrayView name)
{
    // ConvertInitialBom keeps a leading byte order mark as a character instead of dropping it, so
    // it survives the way back to bytes.
    QStringDecoder strict(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = strict.decode(name);
    if (!strict.hasError())
        return text;

    text.clear();
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const int length = validSequence(name, i);
        if (length == 0) {
            // A lone byte 0xE9 becomes U+DCE9.
            text.append(QChar(char16_t(KeptByteBase + uchar(name[i]))));
            ++i;
        } else {
            text.append(QString::fromUtf8(name.sliced(i, length)));
            i += length;
        }
    }
    return text;
}

QByteArray fileNameFromText(QStringView text)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isKeptByte(text, i))
            continue;
        bytes += text.sliced(start, i - start).toUtf8();
        // U+DCE9 minus 0xDC00 gives back the byte 0xE9.
        bytes += char(text[i].unicode() - KeptByteBase);
        start = i + 1;
    }
    // No kept byte was found, so the whole text converts in one go.
    if (start == 0)
        return text.toUtf8();
    bytes += text.sliced(start).toUtf8();
    return bytes;
}

QString fileNameForDisplay(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isKeptByte(shown, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QString fileNameToLower(QStringView text)
{
    QString lower;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isKeptByte(text, i))
            continue;
        lower += text.sliced(start, i - start).toString().toLower();
        lower += text[i];
        start = i + 1;
    }
    if (start == 0)
        return text.toString().toLower();
    lower += text.sliced(start).toString().toLower();
    return lower;
}

QString currentFolderText()
{
    std::vector<char> buffer(PATH_MAX);
    // ERANGE means the buffer was too short, so it doubles; any other failure falls back to Qt's
    // own decoding of the folder.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buffer.resize(buffer.size() * 2);
    }
    return fileNameToText(QByteArrayView(buffer.data()));
}

QString absoluteFileNameText(const QString& path)
{
    if (path.isEmpty())
        return path;
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    // With the current folder /home, "a/../b" becomes "/home/b".
    return QDir::cleanPath(currentFolderText() + QLatin1Char('/') + path);
}

} // namespace runtime
