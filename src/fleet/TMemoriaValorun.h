#pragma once
// The last unit price typed for each fleet product, kept across sales and
// runs in "PAGVIACFGVALOR.TXT" in the terminal folder: one record per product
// code with CODGRP, CODIGO, VALORUN (the number) and VALORSTR (the text the
// price field showed). A missing or unreadable file is an empty memory.
#include <QString>

#include "data/TDataSet.h"

class TMemoriaValorun {
public:
  static const QString kArquivo; // "PAGVIACFGVALOR.TXT"

  explicit TMemoriaValorun(const QString &pasta);

  // Replaces the memory with the file's contents; false when there is no file
  // to read (the memory is then empty).
  bool Ler();
  // The remembered price text of a product code; empty when there is none.
  QString ValorStr(const QString &codigo);
  // Remembers a price for a product and rewrites the file at once. False when
  // the file could not be written (the memory still holds the price).
  bool Lembra(const QString &codGrp, const QString &codigo, qint64 valorMilesimos,
              const QString &valorStr);

  TDataSet &mdValorun() { return m_md; }

private:
  // Row (0-based) of the first entry of the code with a price text, or -1.
  int Procura(const QString &codigo) const;

  QString m_pasta;
  TDataSet m_md;
};
