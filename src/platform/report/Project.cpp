/*
 * Turns report forms into JSON files and back, and answers questions about them such as their
 * canvas size and the names their texts use. Loading runs from readFormFile through the JSON
 * parser into Project::fromJson, which throws ProjectError; loadProject catches that and hands its
 * caller an empty optional with a German message. Saving goes through Project::toJson to the form
 * file and then to a printer settings file beside it. Writer and reader share the format name, the
 * type keys and the kind and alignment tables, so a change to one of these changes what existing
 * files mean.
 */
#include "platform/report/Project.h"

#include "platform/text/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace report {

namespace {

// Written by toJson and checked first by fromJson. With another value here, forms already saved
// would be refused.
const char* kFormatName = "belvana-report";

// The key stored in the file, which fromJson also compares against. The display text comes from
// typeText and can change without touching saved forms. A value outside the three cases falls
// through to an empty string.
QString typeKey(ProjectType t) {
    switch (t) {
    case ProjectType::Label:
        return QStringLiteral("label");
    case ProjectType::List:
        return QStringLiteral("list");
    case ProjectType::Card:
        return QStringLiteral("card");
    }
    return {};
}

QString typeText(ProjectType t) {
    switch (t) {
    case ProjectType::Label:
        return QStringLiteral("Etikett");
    case ProjectType::List:
        return QStringLiteral("Liste");
    case ProjectType::Card:
        return QStringLiteral("Karteikarte");
    }
    return {};
}

// Indexed by int(ObjectKind) when writing, and the index found is cast back when reading. The
// order must therefore follow the enum, and a new kind needs its key here as well as a higher loop
// limit in fromJson.
const char* kKindKeys[] = {"text", "table", "barcode", "picture", "line", "rect"};
// Tied to the values of Align in the same way: toJson indexes it and alignFromJson casts the
// position back, so "center" at index 1 becomes Align(1).
const char* kAlignKeys[] = {"left", "center", "right"};

QJsonObject fontToJson(const FontSpec& f) {
    return {{"family", f.family}, {"size", f.size}, {"bold", f.bold}, {"italic", f.italic}};
}

// Lenient, unlike num: a missing or wrongly typed member takes its value from `def`, and nothing
// throws. A size outside 1 to 400 also falls back, so 0.5 gives def.size rather than 1.
FontSpec fontFromJson(const QJsonValue& v, const FontSpec& def) {
    if (!v.isObject()) return def;
    const QJsonObject o = v.toObject();
    FontSpec f;
    f.family = o.value("family").toString(def.family);
    f.size = o.value("size").toDouble(def.size);
    if (f.size < 1.0 || f.size > 400.0) f.size = def.size;
    f.bold = o.value("bold").toBool(def.bold);
    f.italic = o.value("italic").toBool(def.italic);
    return f;
}

// A missing, non-string or unknown value ends as Left, so a bad alignment does not stop a form
// from loading.
Align alignFromJson(const QJsonValue& v) {
    const QString s = v.toString();
    for (int i = 0; i < 3; ++i)
        if (s == QLatin1String(kAlignKeys[i])) return Align(i);
    return Align::Left;
}

// Reads one number with both limits inclusive. Only an absent key yields `def`, which is not
// itself checked against the limits; a key that is present but null or a string throws, as does a
// number out of range. The message names the key, so the user can find the spot in the file.
double num(const QJsonObject& o, const char* key, double def, double lo, double hi) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return def;
    if (!v.isDouble())
        throw ProjectError{QStringLiteral("Der Wert \"%1\" ist keine Zahl.").arg(QLatin1String(key))};
    const double d = v.toDouble();
    if (d < lo || d > hi)
        throw ProjectError{QStringLiteral("Der Wert \"%1\" liegt außerhalb des erlaubten Bereichs.")
                               .arg(QLatin1String(key))};
    return d;
}

} // namespace

// Checks the range before the cast, because casting an arbitrary int would give a ProjectType that
// the switches here answer with empty strings.
std::optional<ProjectType> projectTypeFromInt(int type) {
    if (type >= 1 && type <= 3) return ProjectType(type);
    return std::nullopt;
}

QString projectExtension(ProjectType type) {
    switch (type) {
    case ProjectType::Label:
        return QStringLiteral(".lbl");
    case ProjectType::List:
        return QStringLiteral(".lst");
    case ProjectType::Card:
        return QStringLiteral(".crd");
    }
    return {};
}

// The order counts: companionPath picks by position, and saveProject uses position 0 for the
// printer settings.
QStringList companionExtensions(ProjectType type) {
    switch (type) {
    case ProjectType::Label:
        return {QStringLiteral(".lbp"), QStringLiteral(".lbv")};
    case ProjectType::List:
        return {QStringLiteral(".lsp"), QStringLiteral(".lsv")};
    case ProjectType::Card:
        return {QStringLiteral(".crp"), QStringLiteral(".crv")};
    }
    return {};
}

QString objectKindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Text");
    case ObjectKind::Table:
        return QStringLiteral("Tabelle");
    case ObjectKind::Barcode:
        return QStringLiteral("Strichcode");
    case ObjectKind::Picture:
        return QStringLiteral("Bild");
    case ObjectKind::Line:
        return QStringLiteral("Linie");
    case ObjectKind::Rect:
        return QStringLiteral("Rechteck");
    }
    return {};
}

// pageWidth and pageHeight are stored unrotated, and landscape swaps them only here. A card from
// newProject holds 105 x 148 and so reports 148 x 105.
QSizeF Project::pageSize() const {
    return landscape ? QSizeF(pageHeight, pageWidth) : QSizeF(pageWidth, pageHeight);
}

// For labels the canvas is a single label, not the sheet that the labels are arranged on.
QSizeF Project::canvasSize() const {
    if (type == ProjectType::Label) return QSizeF(label.width, label.height);
    return pageSize();
}

// Fields are the names used in the cell texts of table columns. Names in column titles count as
// variables instead, see variableNames. Each name appears once, at the place of its first use.
QStringList Project::fieldNames() const {
    QStringList out;
    for (const auto& o : objects)
        if (o.kind == ObjectKind::Table)
            for (const auto& c : o.columns)
                out += namesInText(c.text);
    out.removeDuplicates();
    return out;
}

// Collects from column titles and from the text of text, barcode and picture objects. Lines and
// rectangles contribute nothing, even if their text member was filled from a file.
QStringList Project::variableNames() const {
    QStringList out;
    for (const auto& o : objects) {
        if (o.kind == ObjectKind::Table) {
            for (const auto& c : o.columns)
                out += namesInText(c.title);
        } else if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode ||
                   o.kind == ObjectKind::Picture) {
            out += namesInText(o.text);
        }
    }
    out.removeDuplicates();
    return out;
}

QJsonObject Project::toJson() const {
    QJsonObject root;
    root["format"] = QLatin1String(kFormatName);
    root["version"] = kFormatVersion;
    root["type"] = typeKey(type);
    root["page"] = QJsonObject{{"width", pageWidth}, {"height", pageHeight}, {"landscape", landscape}};
    // The label grid is written for label forms only, and fromJson reads it under the same
    // condition. Grid values set on a list or card are not kept in the form file.
    if (type == ProjectType::Label) {
        root["label"] =
            QJsonObject{{"columns", label.columns}, {"rows", label.rows},     {"left", label.left},
                        {"top", label.top},         {"pitchX", label.pitchX}, {"pitchY", label.pitchY},
                        {"width", label.width},     {"height", label.height}, {"offsetX", label.offsetX},
                        {"offsetY", label.offsetY}};
    }
    QJsonArray objs;
    for (const auto& o : objects) {
        QJsonObject j;
        j["kind"] = QLatin1String(kKindKeys[int(o.kind)]);
        j["x"] = o.rect.x();
        j["y"] = o.rect.y();
        j["w"] = o.rect.width();
        j["h"] = o.rect.height();
        // Only the members that matter to the kind are written. fromJson reads most of them for
        // every kind and fills the gaps with defaults, so a member added here needs a default
        // there for older files to load.
        switch (o.kind) {
        case ObjectKind::Text:
            j["text"] = o.text;
            j["font"] = fontToJson(o.font);
            j["align"] = QLatin1String(kAlignKeys[int(o.align)]);
            j["wordWrap"] = o.wordWrap;
            break;
        case ObjectKind::Table: {
            QJsonArray cols;
            for (const auto& c : o.columns)
                cols.append(QJsonObject{{"title", c.title},
                                        {"text", c.text},
                                        {"width", c.width},
                                        {"align", QLatin1String(kAlignKeys[int(c.align)])}});
            j["columns"] = cols;
            j["font"] = fontToJson(o.font);
            j["headerFont"] = fontToJson(o.headerFont);
            j["gridLines"] = o.gridLines;
            j["lineWidth"] = o.lineWidth;
            break;
        }
        case ObjectKind::Barcode:
            j["text"] = o.text;
            j["barcodeKind"] = o.barcodeKind;
            j["font"] = fontToJson(o.font);
            break;
        case ObjectKind::Picture:
            j["text"] = o.text;
            break;
        case ObjectKind::Line:
        case ObjectKind::Rect:
            j["lineWidth"] = o.lineWidth;
            // name() gives the form #rrggbb, so an alpha value is not stored.
            j["color"] = o.color.name();
            break;
        }
        objs.append(j);
    }
    root["objects"] = objs;
    return root;
}

// Checks run from the outside in: format, version, type, expected type, then the values. A foreign
// file is thus reported as such and not as a bad number. Any throw discards the partly filled
// project.
Project Project::fromJson(const QJsonObject& root, ProjectType expected) {
    if (root.value("format").toString() != QLatin1String(kFormatName))
        throw ProjectError{QStringLiteral("Die Datei ist kein Formular dieses Programms.")};
    // A missing or non-integer version becomes -1 and is refused together with versions newer than
    // kFormatVersion.
    const int version = root.value("version").toInt(-1);
    if (version < 1 || version > kFormatVersion)
        throw ProjectError{
            QStringLiteral("Das Formular hat ein unbekanntes Dateiformat (Version %1).").arg(version)};
    Project p;
    const QString t = root.value("type").toString();
    bool typeOk = false;
    for (ProjectType pt : {ProjectType::Label, ProjectType::List, ProjectType::Card})
        if (t == typeKey(pt)) {
            p.type = pt;
            typeOk = true;
        }
    if (!typeOk) throw ProjectError{QStringLiteral("Die Formularart der Datei ist unbekannt.")};
    if (p.type != expected)
        throw ProjectError{QStringLiteral("Die Datei ist ein Formular der Art %1, erwartet wurde %2.")
                               .arg(typeText(p.type), typeText(expected))};
    // Without a page object this is empty, and the defaults below give 210 x 297 in portrait.
    const QJsonObject page = root.value("page").toObject();
    p.pageWidth = num(page, "width", 210.0, 10.0, 2000.0);
    p.pageHeight = num(page, "height", 297.0, 10.0, 2000.0);
    p.landscape = page.value("landscape").toBool(false);
    if (p.type == ProjectType::Label) {
        const QJsonObject l = root.value("label").toObject();
        // The range check comes before the cast drops the fraction: 3.7 becomes 3 columns, while
        // 50.4 is refused although it would be cut to 50.
        p.label.columns = int(num(l, "columns", 3, 1, 50));
        p.label.rows = int(num(l, "rows", 8, 1, 100));
        p.label.left = num(l, "left", p.label.left, -100, 2000);
        p.label.top = num(l, "top", p.label.top, -100, 2000);
        p.label.pitchX = num(l, "pitchX", p.label.pitchX, 1, 2000);
        p.label.pitchY = num(l, "pitchY", p.label.pitchY, 1, 2000);
        p.label.width = num(l, "width", p.label.width, 1, 2000);
        p.label.height = num(l, "height", p.label.height, 1, 2000);
        p.label.offsetX = num(l, "offsetX", 0, -100, 100);
        p.label.offsetY = num(l, "offsetY", 0, -100, 100);
    }
    // A missing list means a form without objects; a value that is present but not an array, null
    // included, counts as damage.
    const QJsonValue objsValue = root.value("objects");
    if (!objsValue.isUndefined() && !objsValue.isArray())
        throw ProjectError{QStringLiteral("Die Objektliste des Formulars ist beschädigt.")};
    for (const QJsonValue& v : objsValue.toArray()) {
        if (!v.isObject()) throw ProjectError{QStringLiteral("Ein Objekt des Formulars ist beschädigt.")};
        const QJsonObject j = v.toObject();
        ReportObject o;
        const QString kind = j.value("kind").toString();
        int k = -1;
        for (int i = 0; i < 6; ++i)
            if (kind == QLatin1String(kKindKeys[i])) k = i;
        if (k < 0)
            throw ProjectError{
                QStringLiteral("Das Formular enthält ein unbekanntes Objekt \"%1\".").arg(kind)};
        o.kind = ObjectKind(k);
        // Positions may be negative, which puts an object partly or wholly off the canvas, but
        // width and height may not. Zero is allowed for both.
        o.rect = QRectF(num(j, "x", 0, -2000, 2000), num(j, "y", 0, -2000, 2000), num(j, "w", 10, 0, 2000),
                        num(j, "h", 10, 0, 2000));
        o.text = j.value("text").toString();
        o.font = fontFromJson(j.value("font"), o.font);
        o.align = alignFromJson(j.value("align"));
        o.wordWrap = j.value("wordWrap").toBool(true);
        o.barcodeKind = int(num(j, "barcodeKind", -1, -1, 13));
        o.lineWidth = num(j, "lineWidth", 0.3, 0, 50);
        if (j.contains("color")) {
            const QColor c(j.value("color").toString());
            // An unreadable color leaves the object's default in place instead of failing the
            // load.
            if (c.isValid()) o.color = c;
        }
        if (o.kind == ObjectKind::Table) {
            // Less strict than the object list: an entry that is not an object is read as an empty
            // one and becomes a column with no title or text, width 30 and left alignment.
            for (const QJsonValue& cv : j.value("columns").toArray()) {
                const QJsonObject cj = cv.toObject();
                TableColumn c;
                c.title = cj.value("title").toString();
                c.text = cj.value("text").toString();
                c.width = num(cj, "width", 30, 1, 2000);
                c.align = alignFromJson(cj.value("align"));
                o.columns.append(c);
            }
            o.headerFont = fontFromJson(j.value("headerFont"), o.headerFont);
            o.gridLines = j.value("gridLines").toBool(true);
        }
        p.objects.append(o);
    }
    return p;
}

Project newProject(ProjectType type) {
    Project p;
    p.type = type;
    if (type == ProjectType::Card) {
        // DIN A6 landscape, the usual index card.
        p.pageWidth = 105.0;
        p.pageHeight = 148.0;
        p.landscape = true;
    }
    return p;
}

// Returns true only when the whole file was read. `data` is changed only on success and `why` only
// on failure; both may be null. The size limit is passed on to the reader.
bool readFormFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* why) {
    using Fault = text::RegularFile::Fault;
    text::RegularFile f = text::readRegularFile(path, maxBytes);
    QString grund;
    switch (f.fault) {
    case Fault::None:
        if (data) *data = std::move(f.data);
        return true;
    case Fault::Missing:
        grund = QStringLiteral("Die Datei ist nicht vorhanden.");
        break;
    case Fault::NoAccess:
        grund = QStringLiteral(
            "Sie dürfen die Datei nicht lesen. Prüfen Sie die Rechte der Datei und ihres Ordners.");
        break;
    case Fault::CannotOpen:
        grund =
            QStringLiteral("Die Datei kann nicht geöffnet werden. Prüfen Sie, ob ihr Ordner erreichbar ist.");
        break;
    case Fault::NotRegular:
        grund = QStringLiteral(
            "Die Datei ist keine gewöhnliche Datei (sondern z. B. eine Pipe oder ein Gerät) und "
            "wird nicht gelesen. Legen Sie das Formular als normale Datei ab.");
        break;
    case Fault::ReadFailed:
        grund = QStringLiteral(
            "Die Datei kann nicht gelesen werden. Prüfen Sie, ob ihr Ordner erreichbar ist, und "
            "versuchen Sie es noch einmal.");
        break;
    case Fault::TooLarge:
        // Integer division cuts to whole megabytes of 1024 * 1024 bytes: a limit of 2621440 bytes
        // is shown as 2.
        grund = QStringLiteral("Die Datei ist größer als %1 MB und damit kein Formular dieses Programms.")
                    .arg(maxBytes / (1024 * 1024));
        break;
    }
    if (why) *why = grund;
    return false;
}

// Each failure leaves through `fail`, which puts the path in front of the reason. `error` may be
// null and stays untouched on success. A ProjectError does not escape to the caller.
std::optional<Project> loadProject(const QString& path, ProjectType expected, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<Project> {
        if (error) *error = QStringLiteral("Das Formular <%1> kann nicht gelesen werden.\n%2").arg(path, why);
        return std::nullopt;
    };
    QByteArray data;
    QString why;
    if (!readFormFile(path, kMaxProjectBytes, &data, &why)) return fail(why);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    // Valid JSON is not enough: a file whose top level is an array is refused here, since fromJson
    // needs an object.
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("Die Datei ist kein Formular dieses Programms oder beschädigt."));
    try {
        return Project::fromJson(doc.object(), expected);
    } catch (const ProjectError& e) {
        return fail(e.message);
    }
}

bool saveProject(const Project& project, const QString& path, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a full
    // disk or a short write leaves the previous file as it was. The conditions must stay in this
    // order.
    auto write = [&](const QString& file, const QByteArray& data) {
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
            if (error)
                *error =
                    QStringLiteral("Kann Datei <%1> nicht speichern!\nPrüfen Sie, ob der Ordner vorhanden "
                                   "ist, ob Sie darin schreiben dürfen und ob der Datenträger Platz hat.")
                        .arg(file);
            return false;
        }
        return true;
    };
    // The form goes first, and the companion is not written if that fails. If only the companion
    // fails, the result is false although the new form is already in place.
    if (!write(path, QJsonDocument(project.toJson()).toJson(QJsonDocument::Indented))) return false;
    // Printer settings beside the project; the thumbnail is written by the designer.
    const QJsonObject printer{{"format", "belvana-report-printer"},
                              {"version", 1},
                              {"landscape", project.landscape},
                              {"offsetX", project.label.offsetX},
                              {"offsetY", project.label.offsetY}};
    return write(companionPath(path, project.type, 0), QJsonDocument(printer).toJson());
}

// Replaces the project's extension with the companion's: "/a.b/form.lbl" as a label with index 0
// gives "/a.b/form.lbp". An index outside the list adds nothing and returns the bare base path.
QString companionPath(const QString& projectPath, ProjectType type, int index) {
    const qsizetype nameStart = projectPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = projectPath.lastIndexOf(u'.');
    // A dot counts only inside the file name. In "/data.old/form" the name starts at 10 and the
    // last dot is at 5, so the path is kept whole.
    const QString base = dot >= nameStart ? projectPath.left(dot) : projectPath;
    return base + companionExtensions(type).value(index);
}

// Lets expandText do the parsing, so the names found are the ones it would ask for when filling
// the text. The lambda notes each name and the expanded result is dropped. Repeated names stay in
// the list; fieldNames and variableNames remove them after merging.
QStringList namesInText(const QString& text) {
    QStringList out;
    expandText(text, [&](const QString& name) {
        out += name;
        return QString();
    });
    return out;
}

// Puts the name in braces unchanged: Preis becomes {Preis}.
QString quoteName(const QString& name) {
    return u'{' + name + u'}';
}

} // namespace report
