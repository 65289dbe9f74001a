#pragma once
// Dates and amounts as the change prompts show and read them (German form); an empty date is empty text.
#include <QDate>
#include <QString>

QString datumText(const QDate& d);
QDate datumAusText(const QString& text);
QString betragText(double v);
bool betragAusText(const QString& text, double& v);
