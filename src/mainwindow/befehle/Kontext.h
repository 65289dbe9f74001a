/*
 * Lets command handlers work on the main window through the Befehlskontext interface, without
 * dealing with TSeite01 themselves. Each override is a short hand-over to the window or its data,
 * so the object is cheap to create. A forward declaration of the window is enough here because
 * only a reference is kept.
 */
#pragma once
// The main window as its commands' handlers see it.
#include "core/Befehlskontext.h"

class TSeite01;

namespace befehle {

class FensterKontext : public Befehlskontext {
public:
    explicit FensterKontext(TSeite01& fenster) : m_fenster(fenster) {}

    QWidget* owner() override;
    QString datei() const override;
    std::vector<qint64> gelisteteSchluessel() const override;
    std::shared_ptr<const std::vector<qint64>> geteilteSchluessel() const override;
    qint64 aktuellerSchluessel() const override;
    void listeNeu() override;
    void listeNeuAufbauen(Neuaufbau art) override;
    bool positioniere(qint64 schluessel) override;
    void sortiereListe(const QString& feld) override;
    void menuesFreigeben() override;
    void listeGefiltert() override;
    void fokusAufListe() override;
    void zeigeListe() override;
    std::unique_ptr<db::Progress> fortschritt(const QString& text) override;
    bool sqlEingabeAusfuehren(const QString& anweisung) override;
    AdressDateiHost* dateiHost() override;
    void eigeneKartenfelderZeigen() override;
    void wartung(std::function<void()> dialog, bool steuerOffen) override;

private:
    // Not owned: the window must outlive this context.
    TSeite01& m_fenster;
};

} // namespace befehle
