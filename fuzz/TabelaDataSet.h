#pragma once
// The table the dataset fuzz target reads: every kind of field the terminal's
// files use. Shared with the seed writer.
#include "data/TDataSet.h"

inline TDataSet TabelaDataSetFuzz() {
  return TDataSet({{QStringLiteral("NSU"), TTipoCampo::String, 6},
                   {QStringLiteral("DESCRICAO"), TTipoCampo::String, 40},
                   {QStringLiteral("QUANTIDADE"), TTipoCampo::Integer, 0},
                   {QStringLiteral("PRECO"), TTipoCampo::Float, 0},
                   {QStringLiteral("VALOR"), TTipoCampo::Currency, 0},
                   {QStringLiteral("DATAHORA"), TTipoCampo::DateTime, 0},
                   {QStringLiteral("CUPOM"), TTipoCampo::Memo, 0}});
}
