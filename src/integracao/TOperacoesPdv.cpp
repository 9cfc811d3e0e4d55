/*
 * Keeps the integration's operations as a list in memory and stores them as a text dataset file,
 * kArquivo in the folder, one row per operation. Carrega replaces the list from the file, Grava
 * writes the whole list back, Procura hands out a pointer into the list, and Acrescenta appends,
 * trims settled entries and writes, putting the list back when the write fails. Enum values are
 * stored by the names NomeTipo, NomeEstado and NomeConfirmacao give and turned back by DeNome.
 */
#include "integracao/TOperacoesPdv.h"

#include <QFileInfo>

#include "data/ArquivoSeguro.h"
#include "data/TDataSet.h"

namespace {

using T = TTipoCampo;

// Carrega and Grava both address the columns by these names, so a column added or renamed must be
// changed in both.
const QVector<TDefCampo> &Campos() {
  static const QVector<TDefCampo> c = {
      {"REFERENCIA", T::String, 40}, {"TIPO", T::String, 12},       {"ORIGEM", T::String, 8},
      {"VALOR", T::String, 15},      {"TIPOVENDA", T::String, 16},  {"PARCELAS", T::Integer, 0},
      {"NSU_CANCELAR", T::String, 20}, {"DOC_FISCAL", T::String, 40}, {"ESTADO", T::String, 20},
      {"CONFIRMACAO", T::String, 12}, {"NSU", T::String, 20},       {"NSU_REDE", T::String, 20},
      {"DATA", T::String, 8},        {"HORA", T::String, 6},        {"CODRESP", T::String, 20},
      {"MENSAGEM", T::Memo, 0},      {"CUPOM", T::Memo, 0},         {"BANDEIRA", T::String, 40},
      {"CRIADA", T::String, 30},     {"PRAZO", T::String, 30},      {"DIARIO", T::Integer, 0},
  };
  return c;
}

// Reverse of a name function: the first listed value whose name equals nome, else padrao. Since
// NomeConfirmacao gives an empty name for Nenhuma, an empty CONFIRMACAO column reads back as
// Nenhuma.
template <typename E, size_t N>
E DeNome(const QString &nome, const E (&valores)[N], QString (*nomeDe)(E), E padrao) {
  for (E v : valores)
    if (nomeDe(v) == nome)
      return v;
  return padrao;
}

// These arrays are what DeNome searches: a value left out of one reads back as the default,
// whatever was stored.
const TEstadoPdv kEstados[] = {TEstadoPdv::EmAndamento, TEstadoPdv::Aprovada,
                               TEstadoPdv::Recusada,    TEstadoPdv::SemResposta,
                               TEstadoPdv::Abandonada,  TEstadoPdv::RecusadaLocalmente};
const TConfirmacaoPdv kConfirmacoes[] = {TConfirmacaoPdv::Nenhuma, TConfirmacaoPdv::Pendente,
                                         TConfirmacaoPdv::Confirmada, TConfirmacaoPdv::Desfazendo,
                                         TConfirmacaoPdv::Desfeita};
const TTipoOperacaoPdv kTipos[] = {TTipoOperacaoPdv::Venda, TTipoOperacaoPdv::Cancelamento,
                                   TTipoOperacaoPdv::Adm};

// An invalid time is stored as an empty column, which QDateTime::fromString in Carrega turns back
// into an invalid one, so an unset prazo stays unset.
QString DataHora(const QDateTime &d) {
  return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString();
}

} // namespace

QString TOperacaoPdv::NomeTipo(TTipoOperacaoPdv t) {
  switch (t) {
  case TTipoOperacaoPdv::Venda:
    return QStringLiteral("venda");
  case TTipoOperacaoPdv::Cancelamento:
    return QStringLiteral("cancelamento");
  case TTipoOperacaoPdv::Adm:
    return QStringLiteral("adm");
  }
  return {};
}

QString TOperacaoPdv::NomeEstado(TEstadoPdv e) {
  switch (e) {
  case TEstadoPdv::EmAndamento:
    return QStringLiteral("em_andamento");
  case TEstadoPdv::Aprovada:
    return QStringLiteral("aprovada");
  case TEstadoPdv::Recusada:
    return QStringLiteral("recusada");
  case TEstadoPdv::SemResposta:
    return QStringLiteral("sem_resposta");
  case TEstadoPdv::Abandonada:
    return QStringLiteral("abandonada");
  case TEstadoPdv::RecusadaLocalmente:
    return QStringLiteral("recusada_localmente");
  }
  return {};
}

QString TOperacaoPdv::NomeConfirmacao(TConfirmacaoPdv c) {
  switch (c) {
  case TConfirmacaoPdv::Nenhuma:
    return QString();
  case TConfirmacaoPdv::Pendente:
    return QStringLiteral("pendente");
  case TConfirmacaoPdv::Confirmada:
    return QStringLiteral("confirmada");
  case TConfirmacaoPdv::Desfazendo:
    return QStringLiteral("desfazendo");
  case TConfirmacaoPdv::Desfeita:
    return QStringLiteral("desfeita");
  }
  return {};
}

// Any other text, empty included, gives an empty string.
QString TOperacaoPdv::MenuTipoVenda(const QString &tipoVenda) {
  if (tipoVenda == QLatin1String("vista"))
    return QStringLiteral("1");
  if (tipoVenda == QLatin1String("parcelado_loja"))
    return QStringLiteral("2");
  if (tipoVenda == QLatin1String("parcelado_adm"))
    return QStringLiteral("3");
  return {};
}

QStringList TOperacaoPdv::LinhasCupom(int via) const {
  // the host's receipt: copies split by "|", lines ended by "@"; one copy
  // alone serves as both
  const QStringList vias = cupom.split(QLatin1Char('|'));
  // Copy 2 is taken only when a second exists; "A@B@|C@D@" for via 2 gives "C@D@", split into "C",
  // "D", "", and dropping the trailing empty piece leaves "C", "D". An empty cupom yields an empty
  // list.
  const QString texto = via == 2 && vias.size() > 1 ? vias[1] : vias[0];
  QStringList linhas = texto.split(QLatin1Char('@'));
  while (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast();
  return linhas;
}

bool TOperacoesPdv::Carrega() {
  // The list is emptied first, so a failed read leaves no operations; a missing file is an empty
  // list, not an error.
  m_lista.clear();
  if (!QFileInfo::exists(DataSetTexto::Caminho(m_pasta, kArquivo)))
    return true;
  TDataSet ds(Campos());
  if (!DataSetTexto::LerTexto(m_pasta, kArquivo, ds)) {
    m_erro = QStringLiteral("%1 não pôde ser lido.").arg(kArquivo);
    return false;
  }
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto s = [&](const char *campo) { return ds.FieldByName(QLatin1String(campo)).AsString(); };
    TOperacaoPdv op;
    op.referencia = s("REFERENCIA");
    // A row without a reference is dropped: Procura could never find it.
    if (op.referencia.isEmpty())
      continue;
    op.tipo = DeNome(s("TIPO"), kTipos, &TOperacaoPdv::NomeTipo, TTipoOperacaoPdv::Venda);
    op.origem = s("ORIGEM");
    op.valor = s("VALOR").toLongLong();
    op.tipoVenda = s("TIPOVENDA");
    op.parcelas = ds.FieldByName(QStringLiteral("PARCELAS")).AsInteger();
    op.nsuCancelar = s("NSU_CANCELAR");
    op.docFiscal = s("DOC_FISCAL");
    // a state that cannot be read counts as still running: the next start
    // finds out from the journal what happened
    op.estado = DeNome(s("ESTADO"), kEstados, &TOperacaoPdv::NomeEstado, TEstadoPdv::EmAndamento);
    op.confirmacao = DeNome(s("CONFIRMACAO"), kConfirmacoes, &TOperacaoPdv::NomeConfirmacao,
                            TConfirmacaoPdv::Nenhuma);
    op.nsu = s("NSU");
    op.nsuRede = s("NSU_REDE");
    op.data = s("DATA");
    op.hora = s("HORA");
    op.codResp = s("CODRESP");
    op.mensagem = s("MENSAGEM");
    op.cupom = s("CUPOM");
    op.bandeira = s("BANDEIRA");
    op.criada = QDateTime::fromString(s("CRIADA"), Qt::ISODateWithMs);
    op.prazo = QDateTime::fromString(s("PRAZO"), Qt::ISODateWithMs);
    // An empty DIARIO gives -1, which AcertaAposParada treats as no journal mark, so a sale or
    // cancellation still running with it is marked abandoned.
    op.diario = ds.FieldByName(QStringLiteral("DIARIO")).IsNull()
                    ? -1
                    : ds.FieldByName(QStringLiteral("DIARIO")).AsInteger();
    m_lista << op;
  }
  return true;
}

bool TOperacoesPdv::Grava() {
  // The whole list is rewritten each time; on failure m_erro is set and the list in memory is
  // unchanged.
  TDataSet ds(Campos());
  ds.Open();
  for (const TOperacaoPdv &op : m_lista) {
    ds.Append();
    auto s = [&](const char *campo, const QString &v) {
      ds.FieldByName(QLatin1String(campo)).SetAsString(DataSetTexto::SemControle(v));
    };
    s("REFERENCIA", op.referencia);
    s("TIPO", TOperacaoPdv::NomeTipo(op.tipo));
    s("ORIGEM", op.origem);
    s("VALOR", QString::number(op.valor));
    s("TIPOVENDA", op.tipoVenda);
    ds.FieldByName(QStringLiteral("PARCELAS")).SetAsInteger(op.parcelas);
    s("NSU_CANCELAR", op.nsuCancelar);
    s("DOC_FISCAL", op.docFiscal);
    s("ESTADO", TOperacaoPdv::NomeEstado(op.estado));
    s("CONFIRMACAO", TOperacaoPdv::NomeConfirmacao(op.confirmacao));
    s("NSU", op.nsu);
    s("NSU_REDE", op.nsuRede);
    s("DATA", op.data);
    s("HORA", op.hora);
    s("CODRESP", op.codResp);
    s("MENSAGEM", op.mensagem);
    s("CUPOM", op.cupom);
    s("BANDEIRA", op.bandeira);
    s("CRIADA", DataHora(op.criada));
    s("PRAZO", DataHora(op.prazo));
    ds.FieldByName(QStringLiteral("DIARIO")).SetAsInteger(op.diario);
    ds.Post();
  }
  if (!DataSetTexto::GravarTexto(m_pasta, kArquivo, ds)) {
    m_erro = QStringLiteral("%1 não pôde ser gravado (%2).").arg(kArquivo, ArquivoSeguro::UltimoErro());
    return false;
  }
  return true;
}

// The pointer points into m_lista and is valid only until the list changes: Acrescenta or Carrega
// can move or drop the entry.
TOperacaoPdv *TOperacoesPdv::Procura(const QString &referencia) {
  for (TOperacaoPdv &op : m_lista)
    if (op.referencia == referencia)
      return &op;
  return nullptr;
}

bool TOperacoesPdv::Acrescenta(const TOperacaoPdv &op) {
  // The copy lets a failed write put back both the new entry and any trimmed ones, so the list
  // matches the file.
  const QVector<TOperacaoPdv> antes = m_lista;
  m_lista << op;
  // the oldest settled ones go first; a running or undecided one always stays
  for (int i = 0; m_lista.size() > kGuardadas && i < m_lista.size();) {
    const TOperacaoPdv &o = m_lista[i];
    if (o.Terminada() && o.confirmacao != TConfirmacaoPdv::Pendente &&
        o.confirmacao != TConfirmacaoPdv::Desfazendo)
      m_lista.removeAt(i);
    else
      ++i;
  }
  if (Grava())
    return true;
  m_lista = antes;
  return false;
}
