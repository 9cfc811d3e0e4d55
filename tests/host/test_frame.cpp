// The request frame on the wire, against the simulated host: NSU, date,
// time and access key, the keys file, the PIN and card transport forms, the
// plan document, the operations that reach no host, the upgrade information
// and the values the catalogue derives from earlier answers.
#include <QCryptographicHash>

#include "ContextoTeste.h"
#include "TerminalSimulado.h"
#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "crypto/TCriptodes.h"
#include "host/ChavesHost.h"

using namespace terminal_teste;

namespace {

// Adds nothing to TerminalSimulado; the tests below use its folder (pasta), simulated host and
// helpers such as Configura, Sessao, Recebidas and Param.
class Quadro : public TerminalSimulado {};

// Builds the upper-case hex SHA-1 of the bytes: 20 digest bytes become 40 characters, all ASCII,
// so Latin-1 conversion loses nothing; this is the form p_chave_acesso is compared against.
QString Sha1(const QByteArray &texto) {
  return QString::fromLatin1(
      QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().toUpper());
}

// A configured NSU of 41 is sent as the next one, zero-padded to six digits, and date and time
// come from the clock the session is given.
TEST_F(Quadro, NsuDataHoraEChaveDeAcessoDeUmaRequisicao) {
  Configura({{"NSU", "41"}});
  auto t = Sessao();
  // A fixed clock makes the date and time in the frame and in the access key predictable; the
  // frame sends the date day first, while the key below uses the same date year first.
  t->DefineRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
  ASSERT_EQ(t->AberturaTerminal(), 0); // the host checks the key too
  // value(0) gives an empty request if the host recorded no Abertura, so Param then fails the
  // comparison instead of reading out of range.
  const TRequisicaoHost r = Recebidas("Abertura").value(0);
  EXPECT_EQ(Param(r, "p_nsu"), "000042");
  EXPECT_EQ(Param(r, "p_datatr"), "05032024");
  EXPECT_EQ(Param(r, "p_horatr"), "140709");
  EXPECT_EQ(Param(r, "p_codestab"), kLoja);
  EXPECT_EQ(Param(r, "p_terminal"), kTerminal);
  // The expected key hashes, in this order, the default access key, the fixed eight-character
  // field shown, the NSU sent, the date year first and the time, with nothing between them.
  EXPECT_EQ(Param(r, "p_chave_acesso"), Sha1(ChavesHost::kChaveAcessoPadrao + "00000123"
                                                                              "000042"
                                                                              "20240305"
                                                                              "140709"));
  EXPECT_EQ(Param(r, "p_chave_acesso").size(), 40);
  // The session keeps the date and time it sent, so later callers read the same values as the
  // frame.
  EXPECT_EQ(t->GetDataTr(), "05032024");
  EXPECT_EQ(t->GetHoraTr(), "140709");
}

// Each request takes the stored NSU plus one: 41 sends 000042 and stores 42, 999998 sends 999999,
// 999999 wraps to 000001, and an empty or non-numeric value restarts at 1.
TEST_F(Quadro, NsuSeguinteGravadoNaConfiguracao) {
  struct Caso {
    QString gravado, enviado;
    int depois;
  };
  // Each case gives the stored value, the NSU expected on the wire and the value expected in the
  // configuration afterwards.
  const QVector<Caso> casos = {{"41", "000042", 42},
                               {"999998", "999999", 999999},
                               {"999999", "000001", 1},
                               {"", "000001", 1},
                               {"x9", "000001", 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.gravado.toStdString());
    // A 150-character field checks that rewriting the configuration keeps a long value whole.
    Configura({{"NSU", c.gravado}, {"BANDEIRA_IMAGEM", QString(150, 'B')}});
    // a journal of its own: the NSU never falls behind the last one journalled
    pasta.Escreve(TfmPagviaBaseTrans::kArquivoListaTrans, {});
    // The stored password is read once before the session runs, as the baseline for the comparison
    // after GravarConfiguracao.
    const QByteArray senhaGravada = [&] {
      TDataSet cfg;
      Configuracao::Carrega(pasta.Caminho(), cfg);
      return cfg.FieldByName("SENHA").AsString().toLatin1();
    }();
    // Cleared so that value(0) below is this case's request and not one left from an earlier case.
    host.LimpaRequisicoes();
    auto t = Sessao();
    // Any request that carries an NSU consumes one; the card consultation is used here.
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    EXPECT_EQ(Param(Recebidas("ConsultaCartao").value(0), "p_nsu"), c.enviado);
    EXPECT_EQ(t->GetNsu(), c.enviado);
    // The NSU sent is also written back to the configuration, not only held in the session.
    EXPECT_EQ(NsuConfigurado(), c.depois);
    // the rewrite keeps every other field, the password still enciphered
    t->GravarConfiguracao();
    TDataSet cfg;
    Configuracao::Carrega(pasta.Caminho(), cfg);
    EXPECT_EQ(cfg.FieldByName("BANDEIRA_IMAGEM").AsString(), QString(150, 'B'));
    EXPECT_EQ(cfg.FieldByName("DESATIVA_DOWNLOAD").AsString(), "1");
    EXPECT_EQ(cfg.FieldByName("SENHA").AsString().toLatin1(), senhaGravada);
    // The password is 16 characters and identical byte for byte after the rewrite.
    EXPECT_EQ(senhaGravada.size(), 16);
  }
}

// Keys replaced in the keys file are used by the terminal; a host that does
// not share the file refuses its access key and cannot read its PIN.
TEST_F(Quadro, ChavesDoArquivoDeChaves) {
  // Both keys are replaced only in the terminal's folder; the host keeps its defaults until
  // DefinePastaChaves below.
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), ChavesHost::kNomeChaveAcesso, "OUTRACHAVE1"));
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), ChavesHost::kNomeChavePin, "PINK3Y77"));
  auto t = Sessao();
  // The terminal hashes the new access key while the host checks against its default, so the sale
  // is refused with 7.
  EXPECT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 7);
  EXPECT_EQ(t->GetStrResp(), "CHAVE DE ACESSO INVALIDA");

  // The PIN's transport form is enciphered with the PIN key from the file, so only that key
  // deciphers it.
  const QString pin = t->GetSenhaCriptoTransHex(kPin);
  TCriptodes des;
  EXPECT_EQ(des.decripto_senhahex(pin.toLatin1(), "PINK3Y77"), QByteArray(kPin));

  // With the host reading the same keys file, both access key and PIN agree and the sale is
  // approved.
  host.Regras().DefinePastaChaves(pasta.Caminho());
  EXPECT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
  EXPECT_EQ(t->VendaDebito(kCartao, "D", "9999", kValorAprovado), 55); // wrong PIN read as such
}

TEST_F(Quadro, FormasDeTransporteDoPinEDoCartao) {
  auto t = Sessao();
  TCriptodes des;
  // An empty PIN gives an empty string, not the ciphertext of nothing.
  EXPECT_EQ(t->GetSenhaCriptoTransHex(""), "");
  const QString fixa = t->GetSenhaCriptoTransHex(kPin);
  // 16 hex characters, that is 8 bytes, deciphered with the default PIN key while no working key
  // is configured.
  EXPECT_EQ(fixa.size(), 16);
  EXPECT_EQ(des.decripto_senhahex(fixa.toLatin1(), ChavesHost::kChavePinPadrao), QByteArray(kPin));

  const QString cartao = t->GetCartaoCriptoTransHex(kCartao);
  // The card form is 48 hex characters (24 bytes) and round-trips through
  // GetCartaoDecriptoTransHex; empty input gives empty output both ways.
  EXPECT_EQ(cartao.size(), 48);
  EXPECT_EQ(t->GetCartaoDecriptoTransHex(cartao), kCartao);
  EXPECT_EQ(t->GetCartaoCriptoTransHex(""), "");
  EXPECT_EQ(t->GetCartaoDecriptoTransHex(""), "");

  // the host's working key, delivered in the card form, takes the fixed key's place
  Configura({{"CHAVE_CRIPTO", t->GetCartaoCriptoTransHex("K7TRAB99")}});
  // A new session, so the changed configuration is read; the earlier one still holds the fixed
  // key.
  t = Sessao();
  const QString trabalho = t->GetSenhaCriptoTransHex(kPin);
  EXPECT_EQ(des.decripto_senhahex(trabalho.toLatin1(), "K7TRAB99"), QByteArray(kPin));
  // A different ciphertext for the same PIN shows the fixed key is no longer used.
  EXPECT_NE(trabalho, fixa);
  // The simulated host accepts the PIN enciphered under the working key.
  EXPECT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
}

// Numbers of 16 or more characters have the eight after the first four replaced with X, the rest
// kept (the 19-digit case keeps its last seven); anything shorter is returned unchanged.
TEST_F(Quadro, CartaoMascarado) {
  const QVector<QPair<QString, QString>> casos = {
      {"6035740000000011", "6035XXXXXXXX0011"},
      {"6035740000000011234", "6035XXXXXXXX0011234"},
      {"603574000000001", "603574000000001"},
      {"1", "1"},
      {"", ""},
  };
  for (const auto &[cartao, mascara] : casos)
    EXPECT_EQ(TfmPagviaBaseTrans::FormatCartaoMascara(cartao), mascara) << cartao.toStdString();
}

// The session chooses the purchase plan; the frame joins it with the CPF.
class SessaoComPlano : public TfmPagviaBaseTrans {
public:
  using TfmPagviaBaseTrans::TfmPagviaBaseTrans;
  // Returns the plan set by the test instead of a menu choice.
  QString GetIdPlanoCompraSelMenu() override { return g_plano; }
  QString g_plano;
};

// p_documento is "@plan@cpf" as soon as either is set, with empty parts kept between the
// separators ("P7" and no CPF give "@P7@"), and empty when both are empty.
TEST_F(Quadro, DocumentoDaVendaPorPlanoECpf) {
  struct Caso {
    QString plano, cpf, documento;
  };
  const QVector<Caso> casos = {{"", "", ""},
                               {"P7", "12345678909", "@P7@12345678909"},
                               {"", "12345678909", "@@12345678909"},
                               {"P7", "", "@P7@"}};
  // One session serves every case; only g_plano and the CPF change between them.
  SessaoComPlano t(pasta.Caminho());
  for (const Caso &c : casos) {
    host.LimpaRequisicoes();
    t.g_plano = c.plano;
    AlteraOperacao(t, [&](ContextoOperacao &o) { o.g_cpf = c.cpf; });
    ASSERT_EQ(t.VendaVista(kCartao, "C", kPin, kValorAprovado), 0);
    EXPECT_EQ(Param(Recebidas("VendaVista").value(0), "p_documento"), c.documento)
        << c.plano.toStdString() << " " << c.cpf.toStdString();
  }
}

// Each call passes a type the operation does not know: "X" for the balance, "" for the top-up, and
// "204" for a sale cancellation, which the catalogue handles only for 200 to 203 and 302.
TEST_F(Quadro, OperacaoDeTipoDesconhecidoNaoChegaAoHost) {
  const QVector<QPair<const char *, std::function<int(TfmPagviaBaseTrans &)>>> casos = {
      {"saldo", [](auto &t) { return t.ConsultaSaldoCartao(kCartao, "X", kPin); }},
      {"recarga", [](auto &t) { return t.RecargaCelular(kCartao, "", kPin, "123"); }},
      {"cancelamento",
       [](auto &t) { return t.CancelaVendaTipoTrans("204", "000001", kCartao, "000100001"); }},
  };
  auto t = Sessao();
  for (const auto &[nome, opera] : casos) {
    SCOPED_TRACE(nome);
    const int r = opera(*t);
    EXPECT_NE(r, 0);
    // -1 is the result of a request with no answer, so a refusal here must be neither success nor
    // that.
    EXPECT_NE(r, -1);
    // The response code mirrors the returned number as text, and a message is always set.
    EXPECT_EQ(t->GetCodResp(), QString::number(r));
    EXPECT_FALSE(t->GetStrResp().isEmpty());
  }
  // Refused before any request: no host traffic, no NSU consumed and no journal file created.
  EXPECT_TRUE(host.Requisicoes().isEmpty());
  EXPECT_EQ(NsuConfigurado(), 0);
  EXPECT_FALSE(pasta.Existe(TfmPagviaBaseTrans::kArquivoListaTrans));
}

// "D" goes as SaqueDebito with type 207, while an empty type is taken as credit, SaqueCredito with
// 206.
TEST_F(Quadro, SaqueDebitoVaiComoSaqueDebito) {
  auto t = Sessao();
  ASSERT_EQ(t->Saque(kCartao, "D", kPin, kValorAprovado), 0);
  ASSERT_EQ(t->Saque(kCartao, "", kPin, kValorAprovado), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"SaqueDebito", "SaqueCredito"}));
  // Journal rows are numbered from 1 in the order the operations ran.
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, 1, "TIPOTRANS"), "207");
  EXPECT_EQ(Campo(d, 1, "DESCTRANS"), "SAQUE DEBITO");
  EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "206");
}

TEST_F(Quadro, InformacaoDeAtualizacao) {
  auto t = Sessao();
  // arquivo starts non-empty so that an empty result proves the call wrote it.
  QString arquivo = "x", setup, versao, chave, imagem;
  ASSERT_EQ(t->ConsultaVersaoUpgrade(arquivo, setup, versao, chave, imagem), 0);
  EXPECT_EQ(arquivo, ""); // the answer starts with "#"
  EXPECT_EQ(setup, "setup-vesk.exe");
  EXPECT_EQ(versao, "2.0.1");
  // The working key comes back in the card transport form and deciphers to the key used in the PIN
  // test.
  EXPECT_EQ(t->GetCartaoDecriptoTransHex(chave), "K7TRAB99");
  // The answer also updates the session: the key, the host version, both addresses and the port.
  EXPECT_EQ(t->GetChaveCripto(), chave);
  EXPECT_EQ(t->GetVersaoHost(), "2.0.1");
  EXPECT_EQ(t->GetIp1(), "10.0.0.5");
  EXPECT_EQ(t->GetIp2(), "10.0.0.6");
  EXPECT_EQ(t->GetPorta(), "8443");
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, 1, "DESCTRANS"), "CONSULTA DE INFO UPGRADE");
  // the entry names the host that answered, not the one the answer announces
  EXPECT_EQ(Campo(d, 1, "IP"), "IP1:127.0.0.1");
  // porta is the port of the simulated host that answered.
  EXPECT_EQ(Campo(d, 1, "PORTA"), QString::number(porta));

  // no store, terminal or password: refused here, nothing sent nor journalled
  Configura({{"CODIGO_LOJA", ""}, {"TERMINAL", ""}}, "");
  host.LimpaRequisicoes();
  t = Sessao();
  // -2 is returned before anything is sent when store, terminal or password is missing.
  EXPECT_EQ(t->ConsultaVersaoUpgrade(arquivo, setup, versao, chave, imagem), -2);
  EXPECT_EQ(t->GetCodResp(), "-2");
  EXPECT_EQ(t->GetStrResp(), "Configuração com Erro de acesso(Codigo Loja,Terminal e Senha).");
  EXPECT_TRUE(host.Requisicoes().isEmpty());
  // Only the entry from the first call remains; the refused call adds none.
  EXPECT_EQ(LeDiario().RecordCount(), 1);
}

TEST_F(Quadro, ValoresTiradosDasRespostasAnteriores) {
  auto t = Sessao();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  // The card answer becomes this text, one "@code;name;type;...;" group per product, matching the
  // two entries in g_lista_dadoscartao.
  EXPECT_EQ(t->Operacao().g_strcupom, "@01;CREDITO;C;1;0;@02;DEBITO;D;1;0;");
  EXPECT_EQ(t->Operacao().g_lista_dadoscartao.size(), 2);
  // An unknown card returns 14 and empties both values, so the previous card's products do not
  // survive.
  ASSERT_EQ(t->ConsultaListaProdutoCartao("0000000000000000"), 14);
  EXPECT_EQ(t->Operacao().g_strcupom, "");
  EXPECT_TRUE(t->Operacao().g_lista_dadoscartao.isEmpty());

  // mobile top-up: operator and product by their menu positions in the opening's list
  ASSERT_EQ(t->AberturaTerminal(), 0);
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_menurecargacel_oper = "1"; });
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_menurecargacel_prod = "1"; });
  // The phone is split into a two-digit area code and the rest: "11987654321" gives "11" and
  // "987654321".
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_fone1 = "11987654321"; });
  host.LimpaRequisicoes();
  ASSERT_EQ(t->RecargaCelular(kCartao, "D", kPin, ""), 0);
  const TRequisicaoHost r = Recebidas("RecargaCelularDebito").value(0);
  EXPECT_EQ(Param(r, "p_reccel_ddd"), "11");
  EXPECT_EQ(Param(r, "p_reccel_celular"), "987654321");
  EXPECT_EQ(Param(r, "p_reccel_codoper"), "02");
  EXPECT_EQ(Param(r, "p_reccel_codprod"), "2030");
  // p_valor is expected as 3000 though this test sets no amount.
  EXPECT_EQ(Param(r, "p_valor"), "3000");
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, d.RecordCount(), "DESCTRANS"), "RECARGA DE CELULAR DEBITO");
  EXPECT_EQ(Campo(d, d.RecordCount(), "TIPOTRANS"), "301");

  // a bill payment sends the payer as the card and the invoice as the document
  host.LimpaRequisicoes();
  // The arguments are the invoice, the payer and the value; the frame swaps them into p_documento
  // and p_cartao.
  ASSERT_EQ(t->PagamentoConta("778899", "12345678909", "15000"), 0);
  const TRequisicaoHost p = Recebidas("PagamentoConta").value(0);
  EXPECT_EQ(Param(p, "p_cartao"), "12345678909");
  EXPECT_EQ(Param(p, "p_documento"), "778899");
}

} // namespace
