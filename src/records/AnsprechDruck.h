#pragma once
// The print run of the contact-person list: the rows of the print query in its order, with the firm
// names and customer number of their address.
#include <QString>

#include <functional>

class QWidget;
namespace db {
class DataSet;
}

namespace ansprechdruck {

// "44263 Dortmund"; the town alone without a postcode; the postcode and a blank without a town.
QString plzOrt(const QString& plz, const QString& ort);
// First name, a blank, name; the name alone without a first name.
QString vornameName(const QString& vorname, const QString& name);
// Name, a blank, first name; the first name alone without a name.
QString nameVorname(const QString& name, const QString& vorname);

} // namespace ansprechdruck

// `zeilen` the open print query, `adresse` the address's row (null or empty: the firm names and the
// customer number print empty). `fokus` gives the window's grid the focus when the run ends.
void PrintAnsprechList(QWidget* fenster, db::DataSet& zeilen, db::DataSet* adresse, int optionswort,
                       int projekttyp, const QString& datei, const std::function<void()>& fokus);
