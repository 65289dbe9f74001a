#pragma once
// The report project model and its file format.
//
// A project is layout and names only: fixed text, names of variables and
// fields in braces, geometry, fonts. It never holds code or expressions.
// Lengths are millimetres throughout.

#include <QColor>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace report {

enum class ProjectType { Label = 1, List = 2, Card = 3 };

// Valid project type from its number, or nothing.
std::optional<ProjectType> projectTypeFromInt(int type);

// ".lbl"/".lst"/".crd" and the two companion extensions of each type.
QString projectExtension(ProjectType type);
QStringList companionExtensions(ProjectType type);

enum class ObjectKind { Text, Table, Barcode, Picture, Line, Rect };
QString objectKindName(ObjectKind kind); // German, for the designer

enum class Align { Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

struct TableColumn {
    QString title;
    QString text; // usually "{Fieldname}"
    double width = 30.0;
    Align align = Align::Left;
    bool operator==(const TableColumn&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect; // relative to the page, the label or the card
    // Text: fixed text mixed with {Name}; Barcode: the content; Picture: the path.
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool wordWrap = true;
    // Barcode kind (0..13, see Barcode.h); -1 takes it from the typed variable.
    int barcodeKind = -1;
    double lineWidth = 0.3; // line, rectangle, table grid
    QColor color = Qt::black;
    // Table only.
    QVector<TableColumn> columns;
    FontSpec headerFont{QStringLiteral("DejaVu Sans"), 9.0, true, false};
    bool gridLines = true;
    bool operator==(const ReportObject&) const = default;
};

struct LabelSheet {
    int columns = 3;
    int rows = 8;
    double left = 7.0, top = 12.5;       // first label's corner on the sheet
    double pitchX = 66.0, pitchY = 34.0; // distance from one label to the next
    double width = 63.5, height = 33.9;  // one label
    double offsetX = 0.0, offsetY = 0.0; // printer calibration
    bool operator==(const LabelSheet&) const = default;
};

struct Project {
    static constexpr int kFormatVersion = 1;

    ProjectType type = ProjectType::List;
    // Page (list, label sheet) or card size, portrait orientation values.
    double pageWidth = 210.0;
    double pageHeight = 297.0;
    bool landscape = false;
    LabelSheet label;
    QVector<ReportObject> objects;

    QSizeF pageSize() const; // orientation applied
    // The area objects are placed in: the page, one card or one label.
    QSizeF canvasSize() const;

    // Names used in table columns (fields) and elsewhere (variables).
    QStringList fieldNames() const;
    QStringList variableNames() const;

    QJsonObject toJson() const;
    // Throws ProjectError with a German message.
    static Project fromJson(const QJsonObject& json, ProjectType expected);

    bool operator==(const Project&) const = default;
};

// A default project of the type: what the designer starts from.
Project newProject(ProjectType type);

struct ProjectError {
    QString message;
};

// Reads a file of the forms folder: a regular file only (a pipe, a device or a link to one is refused
// at once, never waited for) and at most maxBytes, whatever size the file claims. false and a German
// reason otherwise.
bool readFormFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* why);
inline constexpr qint64 kMaxProjectBytes = 32 * 1024 * 1024;

// Loads a project file; on failure returns nothing and sets error to a German text naming the file.
std::optional<Project> loadProject(const QString& path, ProjectType expected, QString* error);
// Writes the project file and its printer-settings companion; false + error text.
bool saveProject(const Project& project, const QString& path, QString* error);
// Path of a companion: same base name, companion extension no. index (0 or 1).
QString companionPath(const QString& projectPath, ProjectType type, int index);

// Text with names in braces: "{Firma1} {Plz} {Ort}". "{{" and "}}" are braces.
QStringList namesInText(const QString& text);
template <class Lookup> QString expandText(const QString& text, Lookup&& lookup);
// Quoted form of a name for inserting into a text.
QString quoteName(const QString& name);

// -- implementation of the template --
template <class Lookup> QString expandText(const QString& text, Lookup&& lookup) {
    if (!text.contains(u'{') && !text.contains(u'}')) return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            if (i + 1 < n && text[i + 1] == u'{') {
                out += u'{';
                ++i;
                continue;
            }
            const qsizetype end = text.indexOf(u'}', i + 1);
            if (end < 0) {
                out += text.mid(i);
                break;
            }
            out += lookup(text.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'}' && i + 1 < n && text[i + 1] == u'}') {
            out += u'}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace report
