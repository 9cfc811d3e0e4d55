#include "host/DiarioTrans.h"

#include "host/CatalogoOperacoes.h"
#include "host/TArquivoListaTrans.h"

namespace {

// "P" marks a financial request or cancellation that got no answer.
QString Situacao(const QString &tipotrans, int result) {
  bool ok = false;
  const int codigo = tipotrans.toInt(&ok);
  if (!ok || result != -1)
    return QString();
  return ((codigo >= 200 && codigo <= 219) || (codigo >= 400 && codigo <= 419))
             ? QStringLiteral("P")
             : QString();
}

// The journal keeps one line per field: a control character from a host text
// would end the line early and could forge the lines that follow.
QString SemControle(const QString &s) {
  QString r;
  r.reserve(s.size());
  for (QChar c : s)
    if (c.unicode() >= 32)
      r.append(c);
  return r;
}

} // namespace

DiarioTrans::DiarioTrans(const QString &pasta, const QString &nome, const QString &nomePendente,
                         QObject *parent)
    : QObject(parent), g_arquivo(std::make_unique<TArquivoListaTrans>(pasta, nome, nomePendente)) {
  mdListaTrans.DefineCampos(Campos());
  mdListaTrans.Open();
}

DiarioTrans::~DiarioTrans() = default;

const QVector<TDefCampo> &DiarioTrans::Campos() {
  using T = TTipoCampo;
  static const QVector<TDefCampo> campos = {
      {"NRO", T::Integer, 0},
      {"DATAHORA", T::DateTime, 0},
      {"DESCTRANS", T::String, 50},
      {"CREDENCIADO", T::String, 20},
      {"TERMINAL", T::String, 20},
      {"NSU", T::String, 20},
      {"NSU_REDE", T::String, 20},
      {"CARTAO", T::String, 20},
      {"VALOR", T::String, 20},
      {"PARCELA", T::String, 2},
      {"TIPOOPER", T::String, 1},
      {"TIPOTRANS", T::String, 3},
      {"CODRESP", T::String, 5},
      {"DESCRESP", T::String, 60},
      {"CUPOM", T::String, 999},
      {"RESULT", T::Integer, 0},
      {"ENVIO_DESFAZ", T::Integer, 0},
      {"SITUACAO", T::String, 1},
      {"CARTAO_MASCARA", T::String, 20},
      {"TRILHA2", T::String, 50},
      {"IP", T::String, 60},
      {"PORTA", T::String, 20},
      {"MOTIVO_CONEXAO", T::String, 250},
  };
  return campos;
}

// ---------------------------------------------------------------------------
// file

bool DiarioTrans::Le() {
  QVector<QBitArray> lidos;
  const bool ok = g_arquivo->Le(mdListaTrans, &lidos);
  // the file is put right at once, so it says what the terminal will do
  if (ConfereRegistros(lidos))
    g_arquivo->Grava(mdListaTrans);
  emit Alterado();
  return ok;
}

QString DiarioTrans::Erro() const {
  return !g_arquivo->Erro().isEmpty() ? g_arquivo->Erro() : g_erroPendente;
}

bool DiarioTrans::Legivel() {
  if (Erro().isEmpty())
    return true;
  Le();
  IncorporaPendente();
  return Erro().isEmpty();
}

bool DiarioTrans::Grava() {
  // a file that could not be read is never written over
  const bool ok = Erro().isEmpty() && g_arquivo->Grava(mdListaTrans);
  emit Alterado();
  return ok;
}

bool DiarioTrans::EmDia() {
  if (!g_falhou)
    return true;
  // The pending file holds an answer the journal could not take: it must
  // reach the journal before the pending file is used again.
  if (!Grava())
    return false;
  g_falhou = false;
  g_arquivo->RemovePendente();
  return true;
}

void DiarioTrans::IncorporaPendente() {
  // without the journal, the pending record cannot be matched: both wait
  if (!g_arquivo->Erro().isEmpty())
    return;
  TDataSet pendente(Campos());
  if (!g_arquivo->LePendente(pendente, &g_erroPendente))
    return;
  pendente.First();
  const int iNsu = mdListaTrans.IndiceCampo("NSU");
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  // The same request in the journal: its own record, or one a crash cut
  // short before its type, which the pending copy completes.
  int achado = -1;
  for (int r = 0; r < mdListaTrans.RecordCount() && achado < 0; ++r)
    if (mdListaTrans.Valor(r, iNsu) == pendente.ValorAtual(iNsu) &&
        (mdListaTrans.Valor(r, iTipo) == pendente.ValorAtual(iTipo) ||
         mdListaTrans.Valor(r, iTipo).toString().isEmpty()))
      achado = r;
  if (achado < 0 || mdListaTrans.Valor(achado, iTipo).toString().isEmpty()) {
    const int posicao = mdListaTrans.RecNo();
    if (achado < 0) {
      mdListaTrans.Append();
    } else {
      mdListaTrans.SetRecNo(achado + 1);
      mdListaTrans.Edit();
      g_arquivo->Alterado(achado);
    }
    for (int c = 0; c < mdListaTrans.FieldCount(); ++c)
      mdListaTrans.DefineValorAtual(c, pendente.ValorAtual(c));
    SetCampoInt("NRO", mdListaTrans.RecNo());
    mdListaTrans.Post();
    if (posicao > 0)
      mdListaTrans.SetRecNo(posicao);
    if (!Grava()) {
      // kept for the next start; no money request until the journal takes it
      g_falhou = true;
      return;
    }
  }
  g_arquivo->RemovePendente();
}

// A record read back from a damaged journal: a money movement whose result
// cannot be read counts as unanswered (it is undone), never as approved and
// never as gone; a missing undo mark is no mark.
bool DiarioTrans::ConfereRegistros(const QVector<QBitArray> &lidos) {
  bool alterou = false;
  const int iResult = mdListaTrans.IndiceCampo("RESULT");
  const int iEnvio = mdListaTrans.IndiceCampo("ENVIO_DESFAZ");
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  const int iSituacao = mdListaTrans.IndiceCampo("SITUACAO");
  const int posicao = mdListaTrans.RecNo();
  for (int r = 0; r < mdListaTrans.RecordCount() && r < lidos.size(); ++r) {
    const QString tipo = mdListaTrans.Valor(r, iTipo).toString();
    if (lidos[r].testBit(iResult) || !CatalogoOperacoes::Desfazimento(tipo))
      continue;
    mdListaTrans.SetRecNo(r + 1);
    mdListaTrans.Edit();
    mdListaTrans.DefineValorAtual(iResult, -1);
    if (!lidos[r].testBit(iEnvio))
      mdListaTrans.DefineValorAtual(iEnvio, 0);
    if (mdListaTrans.ValorAtual(iSituacao).toString().isEmpty())
      mdListaTrans.DefineValorAtual(iSituacao, Situacao(tipo, -1));
    mdListaTrans.Post();
    g_arquivo->Alterado(r);
    alterou = true;
  }
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
  return alterou;
}

QString DiarioTrans::UltimoNsu() const {
  QString ultimo;
  const int iNsu = mdListaTrans.IndiceCampo("NSU");
  for (int r = mdListaTrans.RecordCount() - 1; r >= 0 && ultimo.isEmpty(); --r)
    ultimo = mdListaTrans.Valor(r, iNsu).toString();
  return ultimo;
}

// ---------------------------------------------------------------------------
// records

QString DiarioTrans::MascaraCartao(const QString &cartao) {
  if (cartao.size() < 16)
    return cartao;
  return cartao.left(4) + QStringLiteral("XXXXXXXX") + cartao.mid(12);
}

void DiarioTrans::SetCampoStr(const QString &campo, const QString &valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsString(SemControle(valor));
}

void DiarioTrans::SetCampoInt(const QString &campo, int valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsInteger(valor);
}

void DiarioTrans::SetCampoDataHora(const QString &campo, const QDateTime &valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsDateTime(valor);
}

void DiarioTrans::Preenche(const TRegistro &r) {
  SetCampoStr("CREDENCIADO", r.codloja);
  SetCampoStr("TERMINAL", r.terminal);
  SetCampoStr("NSU", r.nsu);
  SetCampoStr("NSU_REDE", r.nsu_rede);
  SetCampoStr("DESCTRANS", r.desctrans);
  SetCampoStr("CARTAO", r.cartao);
  SetCampoStr("CARTAO_MASCARA", MascaraCartao(r.cartao));
  SetCampoStr("VALOR", r.valor);
  SetCampoStr("PARCELA", r.parcela);
  SetCampoStr("TIPOOPER", r.tipooper);
  SetCampoStr("TIPOTRANS", r.tipotrans);
  SetCampoStr("CODRESP", r.codresp);
  SetCampoStr("DESCRESP", r.strresp);
  SetCampoStr("CUPOM", r.cupom);
  // track 2 never outlives the request: the field stays in the file, empty
  SetCampoStr("TRILHA2", QString());
  SetCampoInt("RESULT", r.result);
  SetCampoInt("ENVIO_DESFAZ", 0);
  SetCampoStr("IP", r.ip);
  SetCampoStr("PORTA", r.porta);
  SetCampoStr("SITUACAO", Situacao(r.tipotrans, r.result));
  SetCampoStr("MOTIVO_CONEXAO", r.motivo);
}

bool DiarioTrans::PreRegistra(const TRegistro &registro, const QDateTime &agora) {
  const int posicao = mdListaTrans.RecNo();
  mdListaTrans.Append();
  SetCampoInt("NRO", mdListaTrans.RecordCount());
  SetCampoDataHora("DATAHORA", agora);
  TRegistro semResposta = registro;
  semResposta.result = -1;
  Preenche(semResposta);
  mdListaTrans.Post();
  const int indice = mdListaTrans.RecNo() - 1;
  const bool gravou = g_arquivo->GravaPendente(mdListaTrans, indice);
  if (gravou) {
    g_registroPrevio = indice;
  } else {
    // the request does not leave: its record goes too
    mdListaTrans.SetRecNo(indice + 1);
    mdListaTrans.Delete();
  }
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
  return gravou;
}

void DiarioTrans::Registra(const TRegistro &registro, const QDateTime &agora) {
  const int posicao = mdListaTrans.RecNo();
  const bool pendente = g_registroPrevio >= 0 && g_registroPrevio < mdListaTrans.RecordCount();
  if (pendente) {
    // completes the record written before the call
    mdListaTrans.SetRecNo(g_registroPrevio + 1);
    mdListaTrans.Edit();
  } else {
    mdListaTrans.Append();
    SetCampoInt("NRO", mdListaTrans.RecordCount());
  }
  g_registroPrevio = -1;
  // the time of the append, as for every record
  SetCampoDataHora("DATAHORA", agora);
  Preenche(registro);
  mdListaTrans.Post();
  const int indice = mdListaTrans.RecNo() - 1;
  // the pending copy goes only once the journal holds the answer; when the
  // journal cannot take it, the answer joins the pending copy instead, in the
  // room kept for it, and is journalled at the next start
  if (Grava()) {
    if (pendente)
      g_arquivo->RemovePendente();
  } else if (pendente) {
    g_arquivo->GravaRespostaPendente(mdListaTrans, indice);
    g_falhou = true;
  }
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
}

// ---------------------------------------------------------------------------
// undo and cancellation marks

std::optional<DiarioTrans::TDesfazer> DiarioTrans::Desfazer(int r) const {
  // every journal has the same fields: found once
  static const int iResult = mdListaTrans.IndiceCampo("RESULT");
  static const int iEnvio = mdListaTrans.IndiceCampo("ENVIO_DESFAZ");
  static const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  if (mdListaTrans.Valor(r, iResult).toInt() != -1 || mdListaTrans.Valor(r, iEnvio).toInt() != 0)
    return std::nullopt;
  if (!CatalogoOperacoes::Desfazimento(mdListaTrans.Valor(r, iTipo).toString()))
    return std::nullopt;
  return Referencia(r);
}

std::optional<DiarioTrans::TDesfazer> DiarioTrans::ProximoDesfazer() const {
  for (int r = 0; r < mdListaTrans.RecordCount(); ++r)
    if (auto d = Desfazer(r))
      return d;
  return std::nullopt;
}

QVector<DiarioTrans::TDesfazer> DiarioTrans::SemResposta() const {
  QVector<TDesfazer> lista;
  for (int r = 0; r < mdListaTrans.RecordCount(); ++r)
    if (auto d = Desfazer(r))
      lista.append(*d);
  return lista;
}

std::optional<DiarioTrans::TDesfazer> DiarioTrans::AprovadaDesfazer(const QString &nsu,
                                                                   bool *desfeito) const {
  const int iNsu = mdListaTrans.IndiceCampo("NSU");
  const int iResult = mdListaTrans.IndiceCampo("RESULT");
  const int iEnvio = mdListaTrans.IndiceCampo("ENVIO_DESFAZ");
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  for (int r = mdListaTrans.RecordCount() - 1; r >= 0 && !nsu.isEmpty(); --r) {
    if (mdListaTrans.Valor(r, iNsu).toString() != nsu || mdListaTrans.Valor(r, iResult).isNull() ||
        mdListaTrans.Valor(r, iResult).toInt() != 0 ||
        !CatalogoOperacoes::Desfazimento(mdListaTrans.Valor(r, iTipo).toString()))
      continue;
    *desfeito = mdListaTrans.Valor(r, iEnvio).toInt() == 1;
    return Referencia(r);
  }
  return std::nullopt;
}

DiarioTrans::TDesfazer DiarioTrans::Referencia(int r) const {
  const auto valor = [&](const char *campo) {
    return mdListaTrans.Valor(r, mdListaTrans.IndiceCampo(QLatin1String(campo))).toString();
  };
  TDesfazer d;
  d.recno = r + 1;
  d.tipotrans = valor("TIPOTRANS");
  d.codloja = valor("CREDENCIADO");
  d.terminal = valor("TERMINAL");
  d.nsu = valor("NSU");
  d.nsu_rede = valor("NSU_REDE");
  d.cartao = valor("CARTAO");
  d.desctrans = valor("DESCTRANS");
  d.valor = valor("VALOR");
  return d;
}

void DiarioTrans::Marca(int recno, int envioDesfaz, const QString &situacao) {
  if (recno < 1 || recno > mdListaTrans.RecordCount())
    return;
  mdListaTrans.SetRecNo(recno);
  mdListaTrans.Edit();
  if (envioDesfaz >= 0)
    SetCampoInt("ENVIO_DESFAZ", envioDesfaz);
  if (!situacao.isEmpty())
    SetCampoStr("SITUACAO", situacao);
  mdListaTrans.Post();
  g_arquivo->Alterado(recno - 1);
}

void DiarioTrans::MarcaDesfazImpossivel(int recno) {
  Marca(recno, kDesfazImpossivel, QString());
}

void DiarioTrans::MarcaDesfazEnviado(int recno) {
  Marca(recno, 1, QStringLiteral("N"));
}

void DiarioTrans::MarcaCancelada(int recno) {
  Marca(recno, -1, QStringLiteral("C"));
}

bool DiarioTrans::LocalizaCancelamento(const QString &nrodoc, const QString &cartaoOper,
                                       TCancelamento &c) {
  const int posicao = mdListaTrans.RecNo();
  bool achou = false;
  for (mdListaTrans.First(); !mdListaTrans.Eof(); mdListaTrans.Next()) {
    auto campo = [this](const char *nome) { return mdListaTrans.FieldByName(QLatin1String(nome)); };
    c.tipotrans = campo("TIPOTRANS").AsString();
    c.nsu_rede = campo("NSU_REDE").AsString();
    c.valor = campo("VALOR").AsString();
    c.recno = mdListaTrans.RecNo();
    QString cartao = campo("CARTAO").AsString();
    // sales and bill payments are found by their NSU alone
    static const QStringList semCartao = {"200", "201", "202", "203", "204"};
    if (semCartao.contains(c.tipotrans) || (!nrodoc.isEmpty() && cartaoOper.isEmpty()))
      cartao.clear();
    if (campo("RESULT").AsInteger() == 0 && !campo("RESULT").IsNull() &&
        campo("NSU").AsString() == nrodoc && (cartao.isEmpty() || cartao == cartaoOper) &&
        campo("SITUACAO").AsString() != QLatin1String("C") &&
        CatalogoOperacoes::Cancelavel(c.tipotrans)) {
      achou = true;
      break;
    }
  }
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
  return achou;
}

bool DiarioTrans::TemAbertura() const {
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  const int iResult = mdListaTrans.IndiceCampo("RESULT");
  for (int r = 0; r < mdListaTrans.RecordCount(); ++r)
    if (mdListaTrans.Valor(r, iTipo).toString() == QLatin1String("000") &&
        !mdListaTrans.Valor(r, iResult).isNull() && mdListaTrans.Valor(r, iResult).toInt() == 0)
      return true;
  return false;
}

void DiarioTrans::Esvazia() {
  // the pending copy goes durably first: the journal no longer vouches for it
  g_arquivo->EsvaziaPendente();
  DataSetTexto::InicializaClientDataSet(mdListaTrans);
  g_arquivo->Reinicia();
  g_registroPrevio = -1;
  // an answer kept in the pending file went with it: the closing settled it
  if (Grava())
    g_falhou = false;
}
