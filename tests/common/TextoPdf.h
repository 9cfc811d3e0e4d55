#pragma once
// The text of a PDF file as pdftotext lays it out: receipts printed to PDF
// are read back with it.
#include <QProcess>
#include <QString>

inline QString TextoPdf(const QString &arquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
