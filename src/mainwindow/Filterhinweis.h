#pragma once
// The status bar's word that the address list shows a filter's hits.
#include <QString>

class QMainWindow;
namespace db {
class Query;
}

namespace filterhinweis {

// Shows "Liste gefiltert" in the window's status bar while `liste` keeps the statement it has now; the
// same rows in another order keep it. A list built another way (all addresses, a view, another file, the
// file closed) takes it away.
void zeige(QMainWindow* fenster, db::Query& liste);
// The hint as the status bar shows it now; empty when none shows.
QString text(const QMainWindow* fenster);

} // namespace filterhinweis
