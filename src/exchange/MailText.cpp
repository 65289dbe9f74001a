/*
 * Turns the bytes of a text file into a QString and settles the name a text is saved under.
 * ausBytes is the way in: it tests for rich text first, then for valid UTF-8, and takes
 * Windows-1252 as the last resort. rtfText scans the document once, front to back, and keeps a
 * stack with one entry per open group.
 */
#include "exchange/MailText.h"

#include <QStringDecoder>

#include <cctype>

namespace mailtext {

namespace {

// Windows-1252 at 0x80 .. 0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                              0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// 0x80 gives entry 0, the euro sign; 0xE4 lies outside the table and goes through unchanged as ä.
// Bytes the code page leaves undefined, such as 0x81, become U+FFFD.
QChar cp1252(unsigned char c) {
    return c >= 0x80 && c <= 0x9F ? QChar(kCp1252[c - 0x80]) : QChar(c);
}

QString ausCp1252(const QByteArray& b) {
    QString s;
    s.reserve(b.size());
    for (char c : b)
        s += cp1252(static_cast<unsigned char>(c));
    return s;
}

} // namespace

bool istRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

QString ausBytes(const QByteArray& bytes) {
    // Must come first: rich text in plain ASCII is valid UTF-8 too and would show its control
    // words.
    if (istRtf(bytes)) return rtfText(bytes);
    // Stateless makes a sequence cut off at the end count as an error, so a text ending in a lone
    // 0xE4 goes on to Windows-1252 and ends in ä.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
    return ausCp1252(bytes);
}

// Example: {\rtf1 Gr\'fc\'dfe\par} gives Grüße. The word rtf with its number and one space yields
// nothing, the two hex escapes become ü and ß, and the line break of \par is cut off at the end.
QString rtfText(const QByteArray& rtf) {
    // Groups whose content is no text: font and colour tables, style sheet, document info, pictures.
    static const QList<QByteArray> kOhneText{"fonttbl", "colortbl", "stylesheet", "info",   "pict",
                                             "header",  "footer",   "listtable",  "object", "themedata"};
    struct Ebene {
        bool ueberspringen = false;
        int ucSkip = 1;
    };
    QList<Ebene> stapel{Ebene{}};
    QString text;
    int auslassen = 0; // fallback characters after a \u still to skip
    const int n = int(rtf.size());
    for (int i = 0; i < n;) {
        const char c = rtf[i];
        if (c == '{') {
            stapel.append(stapel.last());
            ++i;
            continue;
        }
        if (c == '}') {
            // The bottom entry stays even with surplus closing braces, because last() needs a
            // non-empty stack.
            if (stapel.size() > 1) stapel.removeLast();
            ++i;
            continue;
        }
        const bool skip = stapel.last().ueberspringen;
        if (c == '\\') {
            if (i + 1 >= n) break;
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                if (!skip) {
                    if (auslassen > 0)
                        --auslassen;
                    else
                        text += QLatin1Char(d);
                }
                i += 2;
                continue;
            }
            if (d == '\'') {
                bool ok = false;
                const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (!skip && ok) {
                    if (auslassen > 0)
                        --auslassen;
                    else
                        text += cp1252(static_cast<unsigned char>(code));
                }
                i += 4;
                continue;
            }
            if (d == '*') {
                stapel.last().ueberspringen = true;
                i += 2;
                continue;
            }
            if (d == '~') {
                if (!skip) text += QChar(0xA0);
                i += 2;
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(d))) {
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray wort = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < n && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < n && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
            }
            const QByteArray zahl = rtf.mid(j, k - j);
            // One space after a control word belongs to the word; a second one is text.
            if (k < n && rtf[k] == ' ') ++k;
            i = k;
            if (kOhneText.contains(wort)) {
                // Holds to the end of this group, nested groups included.
                stapel.last().ueberspringen = true;
                continue;
            }
            if (skip) continue;
            if (wort == "par" || wort == "line") {
                text += QLatin1Char('\n');
            } else if (wort == "tab") {
                text += QLatin1Char('\t');
            } else if (wort == "uc") {
                stapel.last().ucSkip = zahl.toInt();
            } else if (wort == "u") {
                int code = zahl.toInt();
                if (code < 0) code += 65536;
                text += QChar(char16_t(code));
                auslassen = stapel.last().ucSkip;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Raw line ends only wrap the source; breaks in the text come from \par and \line.
            ++i;
            continue;
        }
        if (!skip) {
            if (auslassen > 0)
                --auslassen;
            else
                text += cp1252(static_cast<unsigned char>(c));
        }
        ++i;
    }
    // A closing \par leaves one line break too many.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString speicherName(const QString& gewaehlt) {
    return gewaehlt.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? gewaehlt
                                                                         : gewaehlt + QStringLiteral(".txt");
}

} // namespace mailtext
