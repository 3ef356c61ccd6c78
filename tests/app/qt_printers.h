// Readable values of Qt types in test failure messages.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

// Googletest prints a value through a PrintTo overload it finds for the value's type when an
// assertion fails; the quotes make empty and space-padded texts visible.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (qsizetype k = 0; k < texts.size(); ++k) {
    // A separator goes only between items, so an empty list prints as {} and two items as {"a",
    // "b"}.
    if (k > 0) *out << ", ";
    PrintTo(texts[k], out);
  }
  *out << '}';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
// QRect(5, 6, 20, 10) prints as 5, 6, 20 x 10.
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}
