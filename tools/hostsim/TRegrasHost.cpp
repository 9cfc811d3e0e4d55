/*
 * Holds the simulated host's business rules, driven by a JSON scenario. Carrega keeps the scenario
 * and rebuilds the card list and the outcome-by-cents table from it. Atende takes an operation
 * name and its parameters and checks the access key and the establishment. It then answers the
 * operation from the scenario, or hands card operations to Transacao and cancellations and undos
 * to Estorno. Balances in g_cartoes, the record list g_transacoes and the NSU rede and
 * anticipation counters persist between calls. Desfecho picks the outcome of a request from the
 * card or from the cents of its amount.
 */
#include "TRegrasHost.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "crypto/TCriptodes.h"
#include "host/ChavesHost.h"

namespace {

// The map is a function-local static, built on the first call and shared afterwards. Its keys are
// lowercase because DesfechoDeTexto trims and lowercases before the lookup, so " Recusa " finds
// Recusa.
const QHash<QString, TDesfecho> &NomesDesfecho() {
  static const QHash<QString, TDesfecho> n = {
      {QStringLiteral("normal"), TDesfecho::Normal},
      {QStringLiteral("recusa"), TDesfecho::Recusa},
      {QStringLiteral("sem_resposta"), TDesfecho::SemResposta},
      {QStringLiteral("lenta"), TDesfecho::Lenta},
      {QStringLiteral("falha_soap"), TDesfecho::FalhaSoap},
      {QStringLiteral("malformada"), TDesfecho::Malformada},
      {QStringLiteral("queda"), TDesfecho::Queda},
      {QStringLiteral("erro_http"), TDesfecho::ErroHttp},
      {QStringLiteral("tipo_errado"), TDesfecho::TipoErrado},
      {QStringLiteral("gotejamento"), TDesfecho::Gotejamento},
      {QStringLiteral("grande"), TDesfecho::Grande},
  };
  return n;
}

// Reads through QVariant so a scenario may give a field as a JSON number or as a string; a missing
// key gives an empty string.
QString S(const QJsonObject &o, const char *nome) {
  return o.value(QLatin1String(nome)).toVariant().toString();
}

// Formats an amount in cents with a comma and two decimals: 12345 gives "123,45" and 5 gives
// "0,05".
QString Valor(qint64 centavos) {
  return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// Operations that move money and so leave a record cancellations and undos find.
bool Financeira(const QString &op) {
  // Names are matched by prefix or suffix. Transacao still excludes simulations and RecargaPrePago
  // operations from the debit.
  return op.startsWith(QLatin1String("Venda")) || op.startsWith(QLatin1String("Saque")) ||
         op == QLatin1String("CreditoPessoal") || op == QLatin1String("ResgateFidelidade") ||
         op.startsWith(QLatin1String("RecargaCelular")) ||
         op.endsWith(QLatin1String("RecargaPrePago")) || op.startsWith(QLatin1String("Pagamento"));
}

// An operation absent from the operation table answers false. The PIN and CVC checks in Transacao
// are then skipped for it.
bool TemParametro(const QString &op, const char *nome) {
  const TOperacaoHost *o = HostPagviaServ::BuscaOperacao(op);
  if (!o)
    return false;
  for (const TParamHost &p : o->parametros)
    if (p.nome == QLatin1String(nome))
      return true;
  return false;
}

} // namespace

// Unknown text yields Normal, with *ok set to false when ok is given.
TDesfecho DesfechoDeTexto(const QString &texto, bool *ok) {
  const auto it = NomesDesfecho().constFind(texto.trimmed().toLower());
  if (ok)
    *ok = it != NomesDesfecho().constEnd();
  return it == NomesDesfecho().constEnd() ? TDesfecho::Normal : *it;
}

// On an unknown outcome name this returns false after g_cenario is already replaced and the card
// list cleared. forma and atrasoLentoMs change only when their keys are present. The drip settings
// keep their current values when absent and are raised to at least 1.
bool TRegrasHost::Carrega(const QJsonObject &cenario, QString *erro) {
  g_cenario = cenario;
  g_cartoes.clear();
  g_desfechocentavos.clear();
  if (cenario.contains(QLatin1String("forma")))
    forma = S(cenario, "forma");
  if (cenario.contains(QLatin1String("atraso_lento_ms")))
    atrasoLentoMs = cenario.value(QLatin1String("atraso_lento_ms")).toInt(atrasoLentoMs);
  gotejamentoMs = qMax(1, cenario.value(QLatin1String("gotejamento_ms")).toInt(gotejamentoMs));
  gotejamentoBytes =
      qMax(1, cenario.value(QLatin1String("gotejamento_bytes")).toInt(gotejamentoBytes));
  // Keys are the last two digits of an amount in cents, as Desfecho compares them. For example
  // {"99": "recusa"} makes any p_valor ending in "99", such as "1099", be refused.
  const QJsonObject centavos = cenario.value(QLatin1String("desfechos_centavos")).toObject();
  for (auto it = centavos.begin(); it != centavos.end(); ++it) {
    bool ok = false;
    const TDesfecho d = DesfechoDeTexto(it.value().toString(), &ok);
    if (!ok) {
      if (erro)
        *erro = QStringLiteral("desfecho desconhecido: ") + it.value().toString();
      return false;
    }
    g_desfechocentavos.insert(it.key(), d);
  }
  for (const QJsonValue &v : cenario.value(QLatin1String("cartoes")).toArray()) {
    const QJsonObject o = v.toObject();
    TCartaoHost c;
    c.numero = S(o, "numero");
    c.senha = S(o, "senha");
    c.cvc = S(o, "cvc");
    c.desfecho = S(o, "desfecho");
    // The balance is in cents, the unit Valor prints and Transacao debits.
    c.saldo = o.value(QLatin1String("saldo")).toVariant().toLongLong();
    c.bloqueado = o.value(QLatin1String("bloqueado")).toBool();
    for (const QJsonValue &pv : o.value(QLatin1String("produtos")).toArray()) {
      const QJsonObject po = pv.toObject();
      TRemListaDadosCartao d;
      d.cod_rede = S(po, "cod_rede");
      d.nome_produto = S(po, "nome_produto");
      d.tipo_oper = S(po, "tipo_oper");
      d.ver_senha = S(po, "ver_senha");
      d.ver_cvc = S(po, "ver_cvc");
      const QJsonObject frota = po.value(QLatin1String("frota")).toObject();
      // Only a non-empty "frota" object marks the product as a fleet product.
      if (!frota.isEmpty()) {
        d.frota_cartao = 1;
        d.frota_versaotab = S(frota, "versaotab");
        d.frota_qtdselprod = frota.value(QLatin1String("qtdselprod")).toInt();
        // The host numbers its fleet groups as the scenario lists them.
        for (const QJsonValue &gv : frota.value(QLatin1String("grupos")).toArray()) {
          const QJsonObject go = gv.toObject();
          TRemListaGrpProdutoFrota g;
          g.grp_combserv = S(go, "grp_combserv");
          g.desc_combserv = S(go, "desc_combserv");
          for (const QJsonValue &fv : go.value(QLatin1String("produtos")).toArray())
            g.ListaProdutoFrota << TRemListaProdutoFrota{S(fv.toObject(), "cod_produto"),
                                                         S(fv.toObject(), "desc_produto")};
          // The product count of a group is always computed from the list it carries.
          g.totprod = QString::number(g.ListaProdutoFrota.size());
          d.ListaGrpProdutoFrota << g;
        }
        // The group count likewise comes from the groups actually listed.
        d.frota_qtdgrp = d.ListaGrpProdutoFrota.size();
      }
      c.produtos << d;
    }
    g_cartoes << c;
  }
  return true;
}

// Without a key folder the built-in default is used. Otherwise TChaves::Le reads the named entry,
// given the same default.
QByteArray TRegrasHost::Chave(const QString &entrada, const QByteArray &padrao) const {
  return g_pastachaves.isEmpty() ? padrao : TChaves::Le(g_pastachaves, entrada, padrao);
}

// Encrypts the card number with the card key. Any non-zero status from cripto_texto gives an empty
// string. AchaCartao reverses this form for numbers longer than 16 characters.
QString TRegrasHost::CartaoTransporte(const QString &numero) const {
  TCriptodes des;
  QByteArray saida;
  if (des.cripto_texto(Chave(ChavesHost::kNomeChaveCartao, ChavesHost::kChaveCartaoPadrao),
                       Ansi::ParaAnsi(numero), saida) != 0)
    return {};
  return QString::fromLatin1(saida);
}

// p_datatr comes as day, month, year in eight digits and is reordered to year, month, day:
// characters 4 to 7, then 2 to 3, then 0 to 1. The key bytes are prefixed to terminal, NSU, date
// and time, and the SHA-1 is given as 40 uppercase hex digits.
QString TRegrasHost::ChaveAcesso(const QString &terminal, const TParametrosHost &p) const {
  const QString data = p.Valor(QStringLiteral("p_datatr"));
  const QString data8 = data.mid(4, 4) + data.mid(2, 2) + data.left(2);
  const QByteArray texto = Chave(ChavesHost::kNomeChaveAcesso, ChavesHost::kChaveAcessoPadrao) +
                           Ansi::ParaAnsi(terminal + p.Valor(QStringLiteral("p_nsu")) + data8 +
                                          p.Valor(QStringLiteral("p_horatr")));
  return QString::fromLatin1(
      QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().toUpper());
}

// Recomputes the key from the request and compares it with p_chave_acesso as text. The Desfaz
// retry tries each establishment's terminal in scenario order.
bool TRegrasHost::ChaveAcessoConfere(const QString &operacao, const TParametrosHost &p) const {
  const QString recebida = p.Valor(QStringLiteral("p_chave_acesso"));
  if (recebida == ChaveAcesso(p.Valor(QStringLiteral("p_terminal")), p))
    return true;
  // An undo carries the terminal of the record it undoes, while its key is
  // made with the terminal that sends it.
  if (operacao.startsWith(QLatin1String("Desfaz")))
    for (const QJsonValue &v : g_cenario.value(QLatin1String("estabelecimentos")).toArray())
      if (recebida == ChaveAcesso(S(v.toObject(), "terminal"), p))
        return true;
  return false;
}

// Tries three forms in turn: a CPF token is replaced by its card number, then a plain number is
// matched, then a number longer than 16 characters is decrypted from the transport form. The
// returned pointer points into g_cartoes, so balance changes through it persist until Carrega
// rebuilds the list.
TRegrasHost::TCartaoHost *TRegrasHost::AchaCartao(const QString &p_cartao) {
  QString numero = p_cartao.trimmed();
  // A CPF token stands for its card.
  for (const QJsonValue &v : g_cenario.value(QLatin1String("cpfs")).toArray())
    for (const QJsonValue &cv : v.toObject().value(QLatin1String("cartoes")).toArray())
      if (!numero.isEmpty() && S(cv.toObject(), "token") == numero)
        numero = S(cv.toObject(), "numero");
  for (TCartaoHost &c : g_cartoes)
    if (c.numero == numero)
      return &c;
  // The card transport form.
  TCriptodes des;
  QByteArray claro;
  if (numero.size() > 16 &&
      des.decripto_texto(Chave(ChavesHost::kNomeChaveCartao, ChavesHost::kChaveCartaoPadrao),
                         numero.toLatin1(), claro) == 0)
    for (TCartaoHost &c : g_cartoes)
      if (c.numero == Ansi::DeAnsi(claro))
        return &c;
  return nullptr;
}

// An empty PIN never matches. The working key from the scenario's "versao" is tried before the PIN
// key, and an empty decryption counts as no match.
bool TRegrasHost::SenhaConfere(const TCartaoHost &c, const QString &p_senha) const {
  if (p_senha.isEmpty())
    return false;
  TCriptodes des;
  QVector<QByteArray> chaves;
  const QString trabalho = S(g_cenario.value(QLatin1String("versao")).toObject(), "chave_trabalho");
  if (!trabalho.isEmpty())
    chaves << Ansi::ParaAnsi(trabalho);
  chaves << Chave(ChavesHost::kNomeChavePin, ChavesHost::kChavePinPadrao);
  for (const QByteArray &k : chaves) {
    QByteArray claro = des.decripto_senhahex(p_senha.toLatin1(), k);
    if (!claro.isEmpty() && claro == Ansi::ParaAnsi(c.senha))
      return true;
  }
  return false;
}

// Increments first, then offsets by 100000 and pads to nine digits, so the first call gives
// "000100001".
QString TRegrasHost::ProximoNsuRede() {
  return QStringLiteral("%1").arg(++g_nsurede + 100000, 9, 10, QLatin1Char('0'));
}

// The code goes out padded to two digits (7 gives "07") and is also the method's result. No NSU
// rede is assigned on refusal.
int TRegrasHost::Recusa(TParametrosHost &p, int codigo, const QString &texto) const {
  p.Define(QStringLiteral("p_codresp"), QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')));
  p.Define(QStringLiteral("p_strresp"), texto);
  return codigo;
}

// Every accepted answer takes a fresh NSU rede. Callers build the receipt after this call because
// Cupom prints p_nsu_rede.
int TRegrasHost::Aceita(TParametrosHost &p, const QString &texto) {
  p.Define(QStringLiteral("p_codresp"), QStringLiteral("00"));
  p.Define(QStringLiteral("p_strresp"), texto);
  p.Define(QStringLiteral("p_nsu_rede"), ProximoNsuRede());
  return 0;
}

// Two copies separated by "|": the store's and the customer's. A terminal
// ends a receipt line at "@" (and drops CR LF, kept for people reading logs).
QString TRegrasHost::Cupom(const QString &titulo, const TParametrosHost &p,
                           const QString &corpo) const {
  // An empty scenario name prints the placeholder "ESTABELECIMENTO". Date and time are sliced into
  // two-digit groups, so "ddmmaaaa" and "hhmmss" print as dd/mm/aaaa hh:mm:ss.
  const QString nome = S(g_cenario, "nome_estabelecimento");
  const QString data = p.Valor(QStringLiteral("p_datatr"));
  const QString hora = p.Valor(QStringLiteral("p_horatr"));
  const QString cabeca =
      (nome.isEmpty() ? QStringLiteral("ESTABELECIMENTO") : nome) + QStringLiteral("\r\n") +
      titulo + QStringLiteral("\r\n") +
      QStringLiteral("TERMINAL %1  NSU %2\r\n")
          .arg(p.Valor(QStringLiteral("p_terminal")), p.Valor(QStringLiteral("p_nsu"))) +
      QStringLiteral("%1/%2/%3 %4:%5:%6\r\n")
          .arg(data.left(2), data.mid(2, 2), data.mid(4), hora.left(2), hora.mid(2, 2),
               hora.mid(4)) +
      QStringLiteral("NSU REDE %1\r\n").arg(p.Valor(QStringLiteral("p_nsu_rede")));
  // the terminal ends a receipt line at "@" and ignores CR and LF
  const QString via =
      QString(cabeca + corpo).replace(QLatin1String("\r\n"), QLatin1String("@\r\n"));
  // The same copy is emitted twice, each closed by its label line. The "|" between them separates
  // the store's copy from the customer's.
  return via + QStringLiteral("VIA ESTABELECIMENTO@\r\n|") + via +
         QStringLiteral("VIA CLIENTE@\r\n");
}

// A card's own outcome wins over the cents table. The const_cast exists only because AchaCartao is
// non-const, and here it is used just to read. An amount shorter than two characters, or with
// cents absent from the table, gives Normal: "1050" looks up "50".
TDesfecho TRegrasHost::Desfecho(const QString &operacao, const TParametrosHost &p) const {
  Q_UNUSED(operacao);
  const QString cartao = p.Valor(QStringLiteral("p_cartao"));
  if (!cartao.isEmpty()) {
    auto *self = const_cast<TRegrasHost *>(this);
    if (const TCartaoHost *c = self->AchaCartao(cartao); c && !c->desfecho.isEmpty())
      return DesfechoDeTexto(c->desfecho);
  }
  const QString valor = p.Valor(QStringLiteral("p_valor"));
  if (valor.size() >= 2)
    return g_desfechocentavos.value(valor.right(2), TDesfecho::Normal);
  return TDesfecho::Normal;
}

// EchoTest answers before any check, so it needs neither a valid access key nor a known
// establishment. All other operations go through the access key (07), the establishment (03), the
// fixed results, and then the per-operation handling.
int TRegrasHost::Atende(const QString &operacao, TParametrosHost &p) {
  if (operacao == QLatin1String("EchoTest")) {
    p.Define(QStringLiteral("p_codresp"), QStringLiteral("00"));
    p.Define(QStringLiteral("p_strresp"), QStringLiteral("ECHO OK"));
    return 0;
  }
  if (!ChaveAcessoConfere(operacao, p))
    return Recusa(p, 7, QStringLiteral("CHAVE DE ACESSO INVALIDA"));
  const QJsonArray estabs = g_cenario.value(QLatin1String("estabelecimentos")).toArray();
  if (!estabs.isEmpty()) {
    bool achou = false;
    for (const QJsonValue &v : estabs) {
      const QJsonObject e = v.toObject();
      // Code and password must match an entry. The terminal must also match, except for undos,
      // which carry the terminal of the record they undo.
      if (S(e, "codestab") == p.Valor(QStringLiteral("p_codestab")) &&
          S(e, "senha") == p.Valor(QStringLiteral("p_senha_pagvia")) &&
          (S(e, "terminal") == p.Valor(QStringLiteral("p_terminal")) ||
           operacao.startsWith(QLatin1String("Desfaz"))))
        achou = true;
    }
    if (!achou)
      return Recusa(p, 3, QStringLiteral("ESTABELECIMENTO OU TERMINAL INVALIDO"));
  }
  // "resultados": {"<operation>": {"resultado": n, "texto": "..."}} answers
  // that operation with result n and the text, whatever else it would do.
  const QJsonObject fixo =
      g_cenario.value(QLatin1String("resultados")).toObject().value(operacao).toObject();
  // A fixed result is sent through Recusa even when it is 0, so it carries no NSU rede and changes
  // no balance or record.
  if (!fixo.isEmpty())
    return Recusa(p, fixo.value(QLatin1String("resultado")).toInt(), S(fixo, "texto"));

  const QJsonObject versao = g_cenario.value(QLatin1String("versao")).toObject();
  if (operacao == QLatin1String("Abertura")) {
    int n = 0;
    // Operators are numbered from 1 in scenario order on each opening.
    p.p_lista_operrecargacel.clear();
    for (const QJsonValue &v : g_cenario.value(QLatin1String("operadoras")).toArray()) {
      const QJsonObject o = v.toObject();
      TRemListaOperRecargacel op;
      op.nitem = ++n;
      op.codigo = S(o, "codigo");
      op.operadora = S(o, "operadora");
      for (const QJsonValue &pv : o.value(QLatin1String("produtos")).toArray())
        op.ListaProdOperCelular << TRemListaProdOperCelular{
            S(pv.toObject(), "codigo"), S(pv.toObject(), "produto"), S(pv.toObject(), "valor")};
      p.p_lista_operrecargacel << op;
    }
    const int r = Aceita(p, QStringLiteral("TERMINAL ABERTO"));
    p.Define(QStringLiteral("p_dados_mens"), S(g_cenario, "mensagem_abertura"));
    p.Define(QStringLiteral("p_strcupom"), Cupom(QStringLiteral("ABERTURA DE TERMINAL"), p, {}));
    return r;
  }
  if (operacao == QLatin1String("Fechamento")) {
    const int r = Aceita(p, QStringLiteral("TERMINAL FECHADO"));
    p.Define(QStringLiteral("p_strcupom"), Cupom(QStringLiteral("FECHAMENTO DE TERMINAL"), p, {}));
    return r;
  }
  if (operacao == QLatin1String("ConsultaVersaoUpgrade")) {
    const QString trabalho = S(versao, "chave_trabalho");
    const int r = Aceita(p, QStringLiteral("VERSAO CONSULTADA"));
    // Seven fields joined by "#": download address, setup name, host version, the working key in
    // transport form (empty when none), two IPs and the port.
    p.Define(QStringLiteral("p_strcupom"),
             QStringList{S(versao, "http_arquivo"), S(versao, "setup"), S(versao, "versao_host"),
                         trabalho.isEmpty() ? QString() : CartaoTransporte(trabalho),
                         S(versao, "ip1"), S(versao, "ip2"), S(versao, "porta")}
                 .join(QLatin1Char('#')));
    p.Define(QStringLiteral("p_imagemb64"), S(versao, "imagem_b64"));
    return r;
  }
  if (operacao == QLatin1String("ConsultarAntecipacao") ||
      operacao == QLatin1String("EfetuarAntecipacao")) {
    const QJsonObject ant = g_cenario.value(QLatin1String("antecipacao")).toObject();
    const qint64 disp = ant.value(QLatin1String("valordisp")).toVariant().toLongLong();
    // A missing or non-positive available amount refuses both anticipation operations with 25.
    if (disp <= 0)
      return Recusa(p, 25, QStringLiteral("SEM RECEBIVEIS DISPONIVEIS"));
    const int r = Aceita(p, QStringLiteral("RECEBIVEIS"));
    if (operacao == QLatin1String("ConsultarAntecipacao")) {
      p.Define(QStringLiteral("p_datadisp"), S(ant, "datadisp"));
      p.Define(QStringLiteral("p_valordisp"), QString::number(disp));
      p.Define(
          QStringLiteral("p_strcupom"),
          Cupom(
              QStringLiteral("CONSULTA ANTECIPACAO"), p,
              QStringLiteral("DISPONIVEL EM %1: R$ %2\r\n").arg(S(ant, "datadisp"), Valor(disp))));
    } else {
      // The anticipation id counts per instance, starting at 1.
      p.Define(QStringLiteral("p_id_atecipacao"), QString::number(++g_idantecipacao));
      p.Define(QStringLiteral("p_strcupom"),
               Cupom(QStringLiteral("ANTECIPACAO DE RECEBIVEIS"), p,
                     QStringLiteral("VALOR R$ %1\r\n").arg(Valor(disp))));
    }
    return r;
  }
  if (operacao == QLatin1String("ConsultaCpf") || operacao == QLatin1String("ConsultaDividasCpf")) {
    const QString cpf = p.Valor(QStringLiteral("p_cpf"));
    for (const QJsonValue &v : g_cenario.value(QLatin1String("cpfs")).toArray()) {
      const QJsonObject o = v.toObject();
      if (S(o, "cpf") != cpf)
        continue;
      // Only the first CPF entry that matches is used. Its cards that the scenario lacks are
      // skipped, and every product of each known card is listed with the number in transport form
      // and the entry's token.
      if (operacao == QLatin1String("ConsultaCpf")) {
        p.p_lista_dadoscpf.clear();
        for (const QJsonValue &cv : o.value(QLatin1String("cartoes")).toArray()) {
          const TCartaoHost *c = AchaCartao(S(cv.toObject(), "numero"));
          if (!c)
            continue;
          for (const TRemListaDadosCartao &d : c->produtos)
            p.p_lista_dadoscpf << TRemListaDadosCpf{d.cod_rede,
                                                    d.nome_produto,
                                                    d.tipo_oper,
                                                    d.ver_senha,
                                                    d.ver_cvc,
                                                    CartaoTransporte(c->numero),
                                                    S(cv.toObject(), "token")};
        }
        return Aceita(p, QStringLiteral("CPF CONSULTADO"));
      }
      p.p_lista_dividas.clear();
      qint64 total = 0;
      for (const QJsonValue &dv : o.value(QLatin1String("dividas")).toArray()) {
        const QJsonObject d = dv.toObject();
        p.p_lista_dividas << TRemListaDividas{
            S(d, "cartao"),    S(d, "id_produto"), S(d, "nome"),    S(d, "id_transacao"),
            S(d, "id_fatura"), S(d, "tipo"),       S(d, "datalan"), S(d, "dataven"),
            S(d, "valor"),     S(d, "juros"),      S(d, "multa"),   S(d, "desconto"),
            S(d, "total")};
        // Totals are summed from the "total" strings as cents; a non-numeric total adds 0.
        total += S(d, "total").toLongLong();
      }
      const int r = Aceita(p, QStringLiteral("DIVIDAS CONSULTADAS"));
      p.Define(QStringLiteral("p_strcupom"), Cupom(QStringLiteral("DIVIDAS DO CPF"), p,
                                                   QStringLiteral("%1 DIVIDA(S) TOTAL R$ %2\r\n")
                                                       .arg(p.p_lista_dividas.size())
                                                       .arg(Valor(total))));
      return r;
    }
    // Reached when no scenario entry has this CPF.
    return Recusa(p, 15, QStringLiteral("CPF NAO CADASTRADO"));
  }
  if (operacao == QLatin1String("ConsultaFatura") ||
      operacao == QLatin1String("ConsultaValoresFatura") ||
      operacao == QLatin1String("PagamentoConta")) {
    // ConsultaFatura looks up by p_cpfcartao, which may be a CPF or a card. PagamentoConta uses
    // p_documento and ConsultaValoresFatura uses p_nrofatura, both matched against a bill's
    // "numero".
    const QString chave =
        operacao == QLatin1String("ConsultaFatura")
            ? p.Valor(QStringLiteral("p_cpfcartao"))
            : p.Valor(operacao == QLatin1String("PagamentoConta") ? QStringLiteral("p_documento")
                                                                  : QStringLiteral("p_nrofatura"));
    const TCartaoHost *porCartao =
        operacao == QLatin1String("ConsultaFatura") ? AchaCartao(chave) : nullptr;
    for (const QJsonValue &v : g_cenario.value(QLatin1String("faturas")).toArray()) {
      const QJsonObject f = v.toObject();
      const bool confere =
          operacao == QLatin1String("ConsultaFatura")
              ? (S(f, "cpf") == chave || (porCartao && S(f, "cartao") == porCartao->numero))
              : S(f, "numero") == chave;
      if (!confere)
        continue;
      // A bill payment that matches goes to Transacao. There p_cartao may find no card, and then
      // nothing is debited but a record is still kept.
      if (operacao == QLatin1String("PagamentoConta")) {
        if (p.Valor(QStringLiteral("p_valor")).toLongLong() <= 0)
          return Recusa(p, 13, QStringLiteral("VALOR INVALIDO"));
        return Transacao(operacao, p);
      }
      const int r = Aceita(p, QStringLiteral("FATURA CONSULTADA"));
      if (operacao == QLatin1String("ConsultaFatura")) {
        p.Define(QStringLiteral("p_strcupom"),
                 Cupom(QStringLiteral("FATURA"), p,
                       QStringLiteral("FATURA %1 VENC %2\r\nTOTAL R$ %3\r\n")
                           .arg(S(f, "numero"), S(f, "vencimento"),
                                Valor(S(f, "valortotal").toLongLong()))));
      } else {
        p.Define(QStringLiteral("p_valortotal"), S(f, "valortotal"));
        p.Define(QStringLiteral("p_valoratual"), S(f, "valoratual"));
        p.Define(QStringLiteral("p_valordescjuros"), S(f, "valordescjuros"));
        p.Define(QStringLiteral("p_tipo_fatura"), S(f, "tipo_fatura"));
      }
      return r;
    }
    return Recusa(p, 25, QStringLiteral("FATURA NAO ENCONTRADA"));
  }
  // The booklet number is only required to be non-empty; it is not matched against the scenario.
  if (operacao == QLatin1String("PagamentoCarne")) {
    if (p.Valor(QStringLiteral("p_nro_carne")).isEmpty())
      return Recusa(p, 25, QStringLiteral("CARNE NAO ENCONTRADO"));
    if (p.Valor(QStringLiteral("p_valor")).toLongLong() <= 0)
      return Recusa(p, 13, QStringLiteral("VALOR INVALIDO"));
    return Transacao(operacao, p);
  }
  // Cancellations and undos are handled before the card lookup because they name a host record,
  // not a card.
  if (operacao.startsWith(QLatin1String("Cancela")) || operacao.startsWith(QLatin1String("Desfaz")))
    return Estorno(operacao, p);

  // Everything else names a card.
  TCartaoHost *c = AchaCartao(p.Valor(QStringLiteral("p_cartao")));
  // A missing card is refused with 14 before the blocked check with 62. ConsultaSaldo in Transacao
  // therefore always has a card.
  if (!c)
    return Recusa(p, 14, QStringLiteral("CARTAO INVALIDO"));
  if (c->bloqueado)
    return Recusa(p, 62, QStringLiteral("CARTAO BLOQUEADO"));
  if (operacao == QLatin1String("ConsultaCartao")) {
    // The card's products are copied whole into the answer.
    p.p_lista_dadoscartao = c->produtos;
    return Aceita(p, QStringLiteral("CARTAO CONSULTADO"));
  }
  if (operacao == QLatin1String("ConsultaPlanoCompraCartao")) {
    p.p_lista_planocompra.clear();
    for (const QJsonValue &v : g_cenario.value(QLatin1String("planos")).toArray())
      p.p_lista_planocompra << TRemListaPlanoCompra{S(v.toObject(), "id_plano_compra"),
                                                    S(v.toObject(), "descricao")};
    return Aceita(p, QStringLiteral("PLANOS CONSULTADOS"));
  }
  // Transacao looks the card up again from p_cartao.
  return Transacao(operacao, p);
}

// Balance queries, simulations and card transactions: product, PIN, CVC and
// amount checks, then the answer and, for money moved, the host's record.
int TRegrasHost::Transacao(const QString &operacao, TParametrosHost &p) {
  // c is null for bill and booklet payments with no known card; every later use of c is guarded
  // except the ConsultaSaldo branch.
  TCartaoHost *c = AchaCartao(p.Valor(QStringLiteral("p_cartao")));
  const TRemListaDadosCartao *prod = nullptr;
  if (c) {
    const QString codprod = p.Valor(QStringLiteral("p_codprod"));
    // With no p_codprod the first product is taken; otherwise the last product whose cod_rede
    // matches.
    for (const TRemListaDadosCartao &d : c->produtos)
      if (codprod.isEmpty() ? !prod : d.cod_rede == codprod)
        prod = &d;
    // A card with no products passes with prod null, which skips the PIN and CVC checks.
    if (!prod && !c->produtos.isEmpty())
      return Recusa(p, 12, QStringLiteral("PRODUTO INVALIDO"));
    // A simulation moves no money: the terminal asks no PIN for it, and one
    // is checked only when it was sent.
    const bool semSenhaSimulacao = operacao.startsWith(QLatin1String("Simulacao")) &&
                                   p.Valor(QStringLiteral("p_senha")).isEmpty();
    // The PIN is checked only when the product asks for it with "1", when the operation table has
    // p_senha, and when the request is not a simulation without a PIN.
    if (prod && prod->ver_senha == QLatin1String("1") && TemParametro(operacao, "p_senha") &&
        !semSenhaSimulacao && !SenhaConfere(*c, p.Valor(QStringLiteral("p_senha"))))
      return Recusa(p, 55, QStringLiteral("SENHA INVALIDA"));
    // The CVC is compared as plain text with the scenario's.
    if (prod && prod->ver_cvc == QLatin1String("1") && TemParametro(operacao, "p_cvc") &&
        p.Valor(QStringLiteral("p_cvc")) != c->cvc)
      return Recusa(p, 63, QStringLiteral("CVC INVALIDO"));
  }
  const qint64 valor = p.Valor(QStringLiteral("p_valor")).toLongLong();
  // Balance queries answer before the amount check, so they need no amount.
  if (operacao.startsWith(QLatin1String("ConsultaSaldo"))) {
    const int r = Aceita(p, QStringLiteral("SALDO CONSULTADO"));
    p.Define(QStringLiteral("p_strcupom"),
             Cupom(QStringLiteral("CONSULTA DE SALDO"), p,
                   QStringLiteral("SALDO DISPONIVEL R$ %1\r\n").arg(Valor(c->saldo))));
    return r;
  }
  // A missing or non-numeric amount parses as 0 and is refused with 13.
  if (valor <= 0)
    return Recusa(p, 13, QStringLiteral("VALOR INVALIDO"));
  // The operator code, product code and exact amount must all match one scenario product; a
  // product with "valor" 1000 accepts only p_valor 1000.
  if (operacao.startsWith(QLatin1String("RecargaCelular"))) {
    bool achou = false;
    for (const QJsonValue &v : g_cenario.value(QLatin1String("operadoras")).toArray())
      if (S(v.toObject(), "codigo") == p.Valor(QStringLiteral("p_reccel_codoper")))
        for (const QJsonValue &pv : v.toObject().value(QLatin1String("produtos")).toArray())
          achou =
              achou || (S(pv.toObject(), "codigo") == p.Valor(QStringLiteral("p_reccel_codprod")) &&
                        S(pv.toObject(), "valor").toLongLong() == valor);
    if (!achou)
      return Recusa(p, 12, QStringLiteral("OPERADORA OU PRODUTO INVALIDO"));
  }
  // Only known cards are debited, and only by financial operations that are neither simulations
  // nor RecargaPrePago.
  const bool debita = c && Financeira(operacao) &&
                      !operacao.startsWith(QLatin1String("Simulacao")) &&
                      !operacao.endsWith(QLatin1String("RecargaPrePago"));
  // An amount equal to the balance is still accepted.
  if (debita && valor > c->saldo)
    return Recusa(p, 51, QStringLiteral("SALDO INSUFICIENTE"));

  const bool simulacao = operacao.startsWith(QLatin1String("Simulacao"));
  const int r = Aceita(p, simulacao ? QStringLiteral("SIMULACAO EFETUADA")
                                    : QStringLiteral("TRANSACAO APROVADA"));
  QString corpo = QStringLiteral("VALOR R$ %1\r\n").arg(Valor(valor));
  const int parcelas = p.Valor(QStringLiteral("p_parcela")).toInt();
  // Rounds the instalment up: 1000 cents in 3 gives (1000 + 2) / 3 = 334, printed as "3,34".
  if (parcelas > 1)
    corpo += QStringLiteral("%1 PARCELAS DE R$ %2\r\n")
                 .arg(parcelas)
                 .arg(Valor((valor + parcelas - 1) / parcelas));
  if (c)
    corpo += QStringLiteral("CARTAO %1\r\n")
                 .arg(c->numero.left(4) + QStringLiteral("XXXXXXXX") + c->numero.mid(12));
  if (prod)
    corpo += prod->nome_produto + QStringLiteral("\r\n");
  p.Define(QStringLiteral("p_strcupom"), Cupom(operacao.toUpper(), p, corpo));
  // Simulations leave neither debit nor record. Non-debiting operations are still recorded, with
  // value 0, so a later cancellation returns nothing for them.
  if (!simulacao) {
    if (debita)
      c->saldo -= valor;
    g_transacoes << TTransacaoHost{operacao,
                                   p.Valor(QStringLiteral("p_terminal")),
                                   p.Valor(QStringLiteral("p_nsu")),
                                   p.Valor(QStringLiteral("p_nsu_rede")),
                                   c ? c->numero : QString(),
                                   debita ? valor : 0,
                                   false,
                                   false};
  }
  return r;
}

// Cancellations find the transaction by its NSU rede; undos by the NSU rede or
// by the terminal and the NSU it sent the request under. An undo that names
// nothing is refused; one of something the host never completed, or already
// reversed, is accepted: there is nothing (more) to reverse, and a terminal
// that did not hear the first answer must be able to ask again.
int TRegrasHost::Estorno(const QString &operacao, TParametrosHost &p) {
  // Undos refer to p_nsu_rx and cancellations to p_nsu_rederx.
  const bool desfaz = operacao.startsWith(QLatin1String("Desfaz"));
  const QString ref = p.Valor(desfaz ? QStringLiteral("p_nsu_rx") : QStringLiteral("p_nsu_rederx"));
  if (desfaz && ref.trimmed().isEmpty())
    return Recusa(p, 31, QStringLiteral("DESFAZIMENTO SEM REFERENCIA"));
  TTransacaoHost *alvo = nullptr;
  // The last record not yet undone that matches wins. A cancellation matches only by NSU rede; an
  // undo also matches by the sending terminal's NSU.
  for (TTransacaoHost &t : g_transacoes)
    if (!t.desfeita && (t.nsu_rede == ref || (desfaz && t.nsu == ref &&
                                              t.terminal == p.Valor(QStringLiteral("p_terminal")))))
      alvo = &t;
  if (!alvo && !desfaz)
    return Recusa(p, 25, QStringLiteral("TRANSACAO NAO ENCONTRADA"));
  // Only a cancellation can be refused as already cancelled; an undo of a cancelled record goes
  // ahead.
  if (alvo && !desfaz && alvo->cancelada)
    return Recusa(p, 26, QStringLiteral("TRANSACAO JA CANCELADA"));
  qint64 valor = 0;
  // The record's value goes back to its card unless the record is itself a cancellation.
  // Cancellation records carry value 0, with "@" plus the NSU rede they cancelled in the card
  // field.
  if (alvo) {
    TCartaoHost *c = AchaCartao(alvo->cartao);
    // Undoing a cancellation puts the money back where the sale took it.
    const bool desfazCancela = alvo->operacao.startsWith(QLatin1String("Cancela"));
    valor = alvo->valor;
    if (c && !desfazCancela)
      c->saldo += alvo->valor;
    if (desfaz) {
      alvo->desfeita = true;
      // Undoing a cancellation finds the sale by the NSU rede after "@" in the cancellation's card
      // field. It clears the sale's cancelled flag and debits the sale's value from its card
      // again.
      if (desfazCancela)
        for (TTransacaoHost &t : g_transacoes)
          if (t.nsu_rede == alvo->cartao.section(QLatin1Char('@'), 1)) {
            t.cancelada = false;
            if (TCartaoHost *cc = AchaCartao(t.cartao))
              cc->saldo -= t.valor;
          }
    } else {
      alvo->cancelada = true;
    }
  }
  // An undo with no record found is still accepted and prints value 0, so a terminal that repeats
  // it gets the same acceptance.
  const int r = Aceita(p, desfaz ? QStringLiteral("DESFAZIMENTO EFETUADO")
                                 : QStringLiteral("CANCELAMENTO EFETUADO"));
  p.Define(QStringLiteral("p_strcupom"),
           Cupom(operacao.toUpper(), p,
                 QStringLiteral("NSU REDE ORIGINAL %1\r\nVALOR R$ %2\r\n").arg(ref, Valor(valor))));
  // The cancellation is recorded with value 0 and "@" plus the cancelled NSU rede, which the undo
  // branch above reads back.
  if (!desfaz)
    // The cancellation is itself undoable; it remembers what it cancelled.
    g_transacoes << TTransacaoHost{operacao,
                                   p.Valor(QStringLiteral("p_terminal")),
                                   p.Valor(QStringLiteral("p_nsu")),
                                   p.Valor(QStringLiteral("p_nsu_rede")),
                                   QStringLiteral("@") + ref,
                                   0,
                                   false,
                                   false};
  return r;
}
