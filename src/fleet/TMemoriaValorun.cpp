#include "fleet/TMemoriaValorun.h"

const QString TMemoriaValorun::kArquivo = QStringLiteral("PAGVIACFGVALOR.TXT");

namespace {
enum { kCodGrp, kCodigo, kValorun, kValorStr };
} // namespace

TMemoriaValorun::TMemoriaValorun(const QString &pasta)
    : m_pasta(pasta), m_md({{QStringLiteral("CODGRP"), TTipoCampo::String, 10},
                            {QStringLiteral("CODIGO"), TTipoCampo::String, 10},
                            {QStringLiteral("VALORUN"), TTipoCampo::Float, 0},
                            {QStringLiteral("VALORSTR"), TTipoCampo::String, 20}}) {
  m_md.Open();
}

bool TMemoriaValorun::Ler() {
  return DataSetTexto::LerTexto(m_pasta, kArquivo, m_md);
}

int TMemoriaValorun::Procura(const QString &codigo) const {
  // An entry left without a price text is passed over both when looking up
  // and when remembering; otherwise it would hide the price stored after it.
  // The file keeps 10 characters of a code, so a longer one is matched by those.
  const QString chave = codigo.left(m_md.Campos()[kCodigo].tamanho);
  for (int r = 0; r < m_md.RecordCount(); ++r)
    if (m_md.Valor(r, kCodigo).toString() == chave &&
        !m_md.Valor(r, kValorStr).toString().isEmpty())
      return r;
  return -1;
}

QString TMemoriaValorun::ValorStr(const QString &codigo) {
  const int r = Procura(codigo);
  return r < 0 ? QString() : m_md.Valor(r, kValorStr).toString();
}

bool TMemoriaValorun::Lembra(const QString &codGrp, const QString &codigo, qint64 valorMilesimos,
                             const QString &valorStr) {
  const int r = Procura(codigo);
  if (r >= 0) {
    m_md.SetRecNo(r + 1);
    m_md.Edit();
  } else {
    m_md.Append();
  }
  m_md.Fields(kCodGrp).SetAsString(codGrp);
  m_md.Fields(kCodigo).SetAsString(codigo);
  m_md.Fields(kValorun).SetAsFloat(double(valorMilesimos) / 1000.0);
  m_md.Fields(kValorStr).SetAsString(valorStr);
  m_md.Post();
  return DataSetTexto::GravarTexto(m_pasta, kArquivo, m_md);
}
