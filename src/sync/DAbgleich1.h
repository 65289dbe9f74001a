#pragma once
// "Datenabgleich": the target folder, the key fields and the options of a synchronisation of the
// listed addresses of the open file; "&OK" runs it on a worker with connections of its own, the
// window painting and showing the progress bar meanwhile; "&Abbruch" stops it after the current batch,
// and the change prompts are asked on the window's thread while the run waits.
#include "platform/ui/Form.h"
#include "sync/Abgleich.h"
#include "sync/Folgedaten.h"

#include <QMap>

#include <atomic>
#include <vector>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

class TDAbgleich1 : public ui::Form {
    Q_OBJECT
public:
    TDAbgleich1(const QString& datei, const std::vector<qint64>& schluessel, QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QLineEdit* AdvEdit2;
    QPushButton *Button2, *cxButton4, *BitBtn1, *BitBtn2, *BtnSp1, *BtnAbr1;
    QProgressBar* AdvProgressBar1;
    QMap<QString, QCheckBox*> kaesten; // by object name: CheckBox1 .. CheckBox26

    abgleich::Einstellungen einstellungen() const;
    void setzeEinstellungen(const abgleich::Einstellungen& e);

    void FormZuruecksetzen();
    void Button2Click();
    void cxButton4Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BtnSp1Click();
    // The dependent-record steps the run calls (tests put a recorder in place of the program's own).
    void setFolgeschritte(abgleich::Folgeschritte* f) { m_folge = f; }
    // Addresses per target transaction.
    void setStapel(int n) { m_stapel = n; }
    // Whether the run is going on (then "&Abbruch" and Esc stop it after the current batch).
    bool laeuft() const { return m_laeuft; }

public slots:
    void reject() override;

protected:
    void FormActivate() override;

private:
    QString m_datei;
    std::vector<qint64> m_schluessel;
    abgleich::Folgedaten m_eigene;
    abgleich::Folgeschritte* m_folge = &m_eigene;
    int m_stapel = 300;
    bool m_laeuft = false;
    std::atomic<bool> m_abbruch = false; // set on the window's thread, read by the run's
    friend class Balken;
};
