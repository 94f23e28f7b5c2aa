/*
 * Converts between QString and the byte encodings of site files and printers, first mapping a code
 * page number to a converter name. Decoding tries Qt's QStringDecoder, then iconv, then Latin-1.
 * Printer encoding tries iconv first, then QStringEncoder, then Latin-1. iconvConvert grows its
 * buffer as needed and writes '?' for input it cannot convert.
 */
#include "TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

namespace TextEncoding {

// Numbers 1250 to 1258 become "windows-N", 65001 becomes "UTF-8", and any other number becomes
// "IBMN" (857 gives "IBM857"); a value that is not a number is passed on trimmed.
static QByteArray codePageName(const QString &codePage)
{
    const QString cp = codePage.trimmed();
    bool isNumber = false;
    const int n = cp.toInt(&isNumber);
    if (!isNumber)
        return cp.toLatin1();
    if (n >= 1250 && n <= 1258)
        return "windows-" + QByteArray::number(n);
    if (n == 65001)
        return "UTF-8";
    return "IBM" + QByteArray::number(n);
}

// iconv knows every code page of glibc; used where Qt's converter lacks one.
static bool
iconvConvert(const QByteArray &from, const QByteArray &to, const QByteArray &in, QByteArray *out)
{
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray input = in;
    char *inPtr = input.data();
    size_t inLeft = size_t(input.size());
    QByteArray result;
    // Four output bytes per input byte plus a margin; the loop below still doubles the buffer on
    // E2BIG.
    result.resize(input.size() * 4 + 16);
    char *outPtr = result.data();
    size_t outLeft = size_t(result.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == E2BIG) {
                // The write offset is saved before the resize because resizing can move the buffer
                // and leave outPtr pointing into freed memory.
                const qsizetype used = outPtr - result.data();
                result.resize(result.size() * 2);
                outPtr = result.data() + used;
                outLeft = size_t(result.size() - used);
                continue;
            }
            // A character the target lacks, or a byte the source does not define.
            // With UTF-8 input the whole sequence of the character is skipped.
            ++inPtr;
            --inLeft;
            while (from == "UTF-8" && inLeft > 0 && (uchar(*inPtr) & 0xC0) == 0x80) {
                ++inPtr;
                --inLeft;
            }
            if (outLeft == 0)
                continue;
            *outPtr++ = '?';
            --outLeft;
        }
    }
    iconv_close(cd);
    result.resize(outPtr - result.data());
    *out = result;
    return true;
}

QString decodeSiteText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // A UTF-8 byte order mark is removed so it never appears as a character in the text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(data);
    // One invalid sequence anywhere sends the whole text to windows-1254, so a mixed file is
    // decoded as 1254 throughout.
    if (!utf8.hasError())
        return text;
    return decodeCodePage(data, QStringLiteral("1254"));
}

QString decodeCodePage(const QByteArray &bytes, const QString &codePage)
{
    const QByteArray name = codePageName(codePage);
    // Qt's converter is tried first; the decoder is valid only for names Qt knows.
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    QByteArray utf8;
    if (iconvConvert(name, "UTF-8", bytes, &utf8))
        return QString::fromUtf8(utf8);
    // Latin-1 maps each byte to one character, so this last fallback always yields a text.
    return QString::fromLatin1(bytes);
}

QByteArray encodeForPrinter(const QString &text, const QString &codePage)
{
    const QByteArray name = codePageName(codePage);
    QByteArray out;
    // iconv comes first here, so characters the code page lacks become '?' through iconvConvert.
    if (iconvConvert("UTF-8", name, text.toUtf8(), &out))
        return out;
    QStringEncoder encoder(name.constData());
    if (encoder.isValid())
        return encoder.encode(text);
    return text.toLatin1();
}

bool isKnownCodePage(const QString &codePage)
{
    const QByteArray name = codePageName(codePage);
    // Tests the direction encodeForPrinter needs, UTF-8 into the code page; the descriptor is
    // closed at once.
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QStringEncoder(name.constData()).isValid();
    iconv_close(cd);
    return true;
}

} // namespace TextEncoding
