#pragma once

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include "reports/template/reporttemplate.h"

// Changes to objects named in a selection. Positions here are in page coordinates (the printable
// area's top-left is (0, 0), bands stacked as the designer draws them); the template keeps them
// relative to the object's band.
namespace tw::designer {

QRectF pageRect(const reports::ReportTemplate& report, const QString& object);
// Puts an object at a page rectangle. With reparent, an object whose centre lands in another
// band's area moves into that band.
void placeObject(reports::ReportTemplate& report, const QString& object, const QRectF& rect,
                 bool reparent);

enum class Align { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
enum class Size { Width, Height, Both };
// The first name leads: the others line up with it or take its size.
void alignObjects(reports::ReportTemplate& report, const QStringList& objects, Align how);
void sameSize(reports::ReportTemplate& report, const QStringList& objects, Size what);

// Drawing order within each band: front is drawn last.
void bringToFront(reports::ReportTemplate& report, const QStringList& objects);
void sendToBack(reports::ReportTemplate& report, const QStringList& objects);

void deleteObjects(reports::ReportTemplate& report, const QStringList& objects);
// Moves by (dx, dy), or with resize grows the width and height by them (never below zero).
void nudgeObjects(reports::ReportTemplate& report, const QStringList& objects, double dx, double dy,
                  bool resize);

// The objects as the clipboard carries them: their elements whole, in a document of their own.
QByteArray copyObjects(const reports::ReportTemplate& report, const QStringList& objects);
// Puts copies into a band under fresh names where theirs are taken, shifted while they would
// cover an object of the band exactly. Gives the new objects' names; throws tw::Error for a
// clipboard text that holds no objects.
QStringList pasteObjects(reports::ReportTemplate& report, const QString& band,
                         const QByteArray& copied);
inline constexpr const char* kObjectsMimeType = "application/x-tillwise-report-objects";

}  // namespace tw::designer
