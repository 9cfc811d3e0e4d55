// The transaction journal against the simulated host: what each request
// leaves in "PAGVIALISTATRANS.TXT", the undo of money movements that got no
// answer, the cancellation lookup, the opening check, a crash in the middle
// of a sale and the journal window.
#include <QCryptographicHash>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include "ContextoTeste.h"
#include "TerminalSimulado.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"

using namespace terminal_teste;

namespace {

class Diario : public TerminalSimulado {};

// The outcome of the next requests, whatever their amount says.
struct Forca {
  THostSimulado &host;
  Forca(THostSimulado &h, TDesfecho d) : host(h) { host.ForcaDesfecho(d); }
  ~Forca() { host.ForcaDesfecho(std::nullopt); }
};

TEST_F(Diario, VendaSemRespostaDesfeitaAntesDaConsultaSeguinte) {
  Configura({{"TIMEOUT", "1"}}); // the host answers too late
  auto t = Sessao();
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorLento), -1);
  const QString nsuVenda = t->GetNsu();
  {
    TDataSet d = LeDiario();
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(Campo(d, 1, "RESULT"), "-1");
    EXPECT_EQ(Campo(d, 1, "SITUACAO"), "P");
    EXPECT_EQ(Campo(d, 1, "ENVIO_DESFAZ"), "0");
    EXPECT_EQ(Campo(d, 1, "NSU_REDE"), "");
  }
  // the host booked the sale although the answer never arrived
  ASSERT_EQ(Recebidas("VendaDebito").size(), 1);
  ASSERT_EQ(host.Regras().Transacoes().size(), 1);

  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"DesfazVendaDebito", "ConsultaCartao"}));
  const TRequisicaoHost desfaz = Recebidas("DesfazVendaDebito").value(0);
  EXPECT_EQ(Param(desfaz, "p_nsu_rx"), nsuVenda);
  EXPECT_EQ(Param(desfaz, "p_codestab"), kLoja);
  EXPECT_EQ(Param(desfaz, "p_terminal"), kTerminal);
  EXPECT_EQ(Param(desfaz, "p_cartao"), kCartao);
  EXPECT_NE(Param(desfaz, "p_nsu"), nsuVenda);
  EXPECT_TRUE(host.Regras().Transacoes()[0].desfeita);

  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 3);
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "N");
  EXPECT_EQ(Campo(d, 1, "ENVIO_DESFAZ"), "1");
  EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "420");
  EXPECT_EQ(Campo(d, 2, "DESCTRANS"), "DESFAZ VENDA DEBITO");
  EXPECT_EQ(Campo(d, 2, "RESULT"), "0");
  EXPECT_EQ(Campo(d, 2, "NRO"), "2");
  EXPECT_EQ(Campo(d, 3, "DESCTRANS"), "CONSULTA DE CARTÃO");
  EXPECT_EQ(Campo(d, 3, "NRO"), "3");

  // the journal written record by record is the dataset's own file form
  EXPECT_EQ(pasta.Le(TfmPagviaBaseTrans::kArquivoListaTrans),
            DataSetTexto::GravarBytes(t->ListaTrans()));
}

TEST_F(Diario, DesfazimentoRecusadoBloqueiaAteSerAceito) {
  auto t = Sessao();
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorSemResposta), -1);
  const int nsuAntes = NsuConfigurado();
  host.LimpaRequisicoes();
  {
    Forca recusa(host, TDesfecho::Recusa);
    EXPECT_EQ(t->ConsultaListaProdutoCartao(kCartao), 5);
    EXPECT_EQ(t->GetCodResp(), "05");
    EXPECT_EQ(t->GetStrResp(), "TRANSACAO NEGADA");
  }
  // only the undo reached the host and used an NSU; the query never left
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"DesfazVendaDebito"}));
  EXPECT_EQ(NsuConfigurado(), nsuAntes + 1);
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "P");
  EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "420");
  EXPECT_EQ(Campo(d, 2, "RESULT"), "5");

  // the next operation that undoes first tries the same undo again, with a new NSU
  const QString nsuPrimeiroDesfaz = Param(Recebidas("DesfazVendaDebito")[0], "p_nsu");
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  const auto desfaz = Recebidas("DesfazVendaDebito");
  ASSERT_EQ(desfaz.size(), 2);
  EXPECT_EQ(Param(desfaz[1], "p_nsu_rx"), Param(desfaz[0], "p_nsu_rx"));
  EXPECT_NE(Param(desfaz[1], "p_nsu"), nsuPrimeiroDesfaz);
  d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 4);
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "N");
}

// Every money movement that can be left unanswered is undone with its own
// undo operation, by NSU or by host NSU.
TEST_F(Diario, CadaMovimentoSemRespostaTemSeuDesfazimento) {
  struct Caso {
    const char *tipo;
    std::function<int(TfmPagviaBaseTrans &)> opera;
    const char *situacao; // SITUACAO while unanswered
    const char *desfaz;
    const char *descricao;
    const char *nsuRx; // nullptr: the request's own NSU
  };
  const QString semResp = kValorSemResposta;
  const QVector<Caso> casos = {
      {"200", [&](auto &t) { return t.VendaDebito(kCartao, "D", kPin, semResp); }, "P",
       "DesfazVendaDebito", "DESFAZ VENDA DEBITO", nullptr},
      {"202", [&](auto &t) { return t.VendaParceladoLoja(kCartao, "C", kPin, semResp); }, "P",
       "DesfazVendaParceladoLoja", "DESFAZ VENDA PARCELADO LOJA", nullptr},
      {"206", [&](auto &t) { return t.Saque(kCartao, "C", kPin, semResp); }, "P",
       "DesfazSaqueCredito", "DESFAZ SAQUE CREDITO", nullptr},
      {"207", [&](auto &t) { return t.Saque(kCartao, "D", kPin, semResp); }, "P",
       "DesfazSaqueDebito", "DESFAZ SAQUE DEBITO", nullptr},
      {"208", [&](auto &t) { return t.SolicitaRecargaPrePago(kCartao, "C", semResp); }, "P",
       "DesfazSolicitaRecargaPrePago", "DESFAZ SOLICITA RECARGA PRE_PAGO", nullptr},
      {"209", [&](auto &t) { return t.PagamentoCarne("5544", "12", semResp); }, "P",
       "DesfazPagamentoCarne", "DESFAZ PAGAMENTO DE CARNE", nullptr},
      {"210", [&](auto &t) { return t.ResgateFidelidade(kCartao, "C", kPin, semResp); }, "P",
       "DesfazResgateFidelidade", "DESFAZ RESGATE DE FIDELIDADE", nullptr},
      {"302", [&](auto &t) { return t.VendaFrota(kCartao, "D", kPin, semResp, "ABC1234;1000"); },
       "", "DesfazVendaFrota", "DESFAZ VENDA FROTA", nullptr},
      {"303", [&](auto &t) { return t.CreditoPessoal(kCartao, "C", kPin, semResp); }, "",
       "DesfazCreditoPessoal", "DESFAZ CREDITO PESSOAL", nullptr},
      {"411", [&](auto &t) { return t.CancelaVendaFrota("000001", kCartao, "000100001"); }, "P",
       "DesfazCancelaVenda", "DESFAZ CANCELA VENDA", nullptr},
      {"404", [&](auto &t) { return t.CancelaPagamentoConta("000001", "778899", "000100001"); },
       "P", "DesfazCancelaPagamentoConta", "DESFAZ CANCELA PAGAMENTO DE FATURA", nullptr},
      {"408", [&](auto &t) { return t.CancelaPagamentoCarne("000001", "000100001"); }, "P",
       "DesfazCancelaPagamentoCarne", "DESFAZ CANCELA PAGAMENTO DE CARNE", nullptr},
      {"412", [&](auto &t) { return t.CancelaCreditoPessoal("000001", kCartao, "000100001"); }, "P",
       "DesfazCancelaCreditoPessoal", "DESFAZ CANCELAMENTO DE CREDITO PESSOAL", nullptr},
  };
  auto t = Sessao();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.tipo);
    t->LimparListaTransacao();
    host.LimpaRequisicoes();
    {
      Forca queda(host, TDesfecho::Queda);
      ASSERT_EQ(c.opera(*t), -1);
    }
    const QString nsu = t->GetNsu();
    TDataSet d = LeDiario();
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(Campo(d, 1, "TIPOTRANS"), c.tipo);
    EXPECT_EQ(Campo(d, 1, "SITUACAO"), c.situacao);
    EXPECT_EQ(Campo(d, 1, "NSU_REDE"), "");

    host.LimpaRequisicoes();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    ASSERT_EQ(OperacoesRecebidas(), QStringList({c.desfaz, "ConsultaCartao"}));
    // undone by host NSU where the type says so, but a request never
    // answered has none (not even the host NSU a cancellation sent of what it
    // cancelled): the undo names the NSU the terminal sent it under
    EXPECT_EQ(Param(Recebidas(c.desfaz)[0], "p_nsu_rx"), c.nsuRx ? QString(c.nsuRx) : nsu);
    d = LeDiario();
    EXPECT_EQ(Campo(d, 1, "SITUACAO"), "N");
    EXPECT_EQ(Campo(d, 2, "DESCTRANS"), c.descricao);
  }
}

TEST_F(Diario, ConsultasERecusasNuncaSaoDesfeitas) {
  auto t = Sessao();
  {
    Forca queda(host, TDesfecho::Queda);
    ASSERT_EQ(t->SimulacaoVendaDebito(kCartao, "D", kPin, kValorAprovado), -1);
  }
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorRecusado), 5);
  const QString nsuRecusada = t->GetNsu();
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(Campo(d, 1, "TIPOTRANS"), "100");
  EXPECT_EQ(Campo(d, 1, "RESULT"), "-1");
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "");
  EXPECT_EQ(Campo(d, 2, "RESULT"), "5");
  EXPECT_EQ(Campo(d, 2, "SITUACAO"), "");

  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"ConsultaCartao"}));
  // a refused sale cannot be cancelled either
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_nrodoc = nsuRecusada; });
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_cartao.clear(); });
  EXPECT_FALSE(t->VerificaDadosCancelamento());
}

TEST_F(Diario, DuasPendentesDesfeitasDaMaisAntiga) {
  auto t = Sessao();
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorSemResposta), -1);
  const QString primeira = t->GetNsu();
  ASSERT_EQ(t->VendaVista(kCartao, "C", kPin, kValorSemResposta), -1);
  const QString segunda = t->GetNsu();

  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaCartaoCpf("00000000000"), 15); // no such CPF: refused, but sent
  ASSERT_EQ(t->FechamentoTerminal(), 0);
  EXPECT_EQ(OperacoesRecebidas(),
            QStringList({"DesfazVendaDebito", "ConsultaCpf", "DesfazVendaVista", "Fechamento"}));
  EXPECT_EQ(Param(Recebidas("DesfazVendaDebito")[0], "p_nsu_rx"), primeira);
  EXPECT_EQ(Param(Recebidas("DesfazVendaVista")[0], "p_nsu_rx"), segunda);
}

TEST_F(Diario, AberturaSoContaQuandoAceita) {
  auto t = Sessao();
  {
    Forca queda(host, TDesfecho::Queda);
    ASSERT_EQ(t->AberturaTerminal(), -1);
  }
  EXPECT_FALSE(t->VerificaAbertura());
  ASSERT_EQ(t->AberturaTerminal(), 0);
  EXPECT_TRUE(t->VerificaAbertura());
  EXPECT_TRUE(Sessao()->VerificaAbertura()); // as the file holds it
  t->LimparListaTransacao();
  EXPECT_FALSE(t->VerificaAbertura());
  EXPECT_EQ(LeDiario().RecordCount(), 0);
  EXPECT_TRUE(pasta.Le(TfmPagviaBaseTrans::kArquivoListaTrans).isEmpty());
}

TEST_F(Diario, LocalizaTransacaoACancelar) {
  auto t = Sessao();
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
  const QString venda = t->GetNsu();
  ASSERT_EQ(t->Saque(kCartao, "C", kPin, kValorAprovado), 0);
  const QString saque = t->GetNsu(), saqueRede = t->GetNsuRede();

  struct Caso {
    QString nsu, cartao;
    bool acha;
  };
  const QVector<Caso> casos = {
      {venda, kOutroCartao, true}, // sales are found by NSU alone
      {saque, kOutroCartao, false}, {saque, kCartao, true}, {saque, "", true},
      {"999999", "", false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE((c.nsu + " " + c.cartao).toStdString());
    AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_nrodoc = c.nsu; });
    AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_cartao = c.cartao; });
    EXPECT_EQ(t->VerificaDadosCancelamento(), c.acha);
  }
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_nrodoc = saque; });
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_cartao = kCartao; });
  ASSERT_TRUE(t->VerificaDadosCancelamento());
  EXPECT_EQ(t->Operacao().g_nsu_rede, saqueRede);
  EXPECT_EQ(t->Operacao().g_tipotrans, "206");
  EXPECT_EQ(t->Operacao().g_recno, 2);

  // an accepted cancellation marks the record; it is then not found again
  host.LimpaRequisicoes();
  ASSERT_EQ(t->CancelaSaque("405", saque, kCartao, t->Operacao().g_nsu_rede), 0);
  EXPECT_EQ(Param(Recebidas("CancelaSaqueCredito").value(0), "p_nsu_rederx"), saqueRede);
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, 2, "SITUACAO"), "C");
  EXPECT_EQ(Campo(d, 3, "TIPOTRANS"), "405");
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_nrodoc = saque; });
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_cartao = kCartao; });
  EXPECT_FALSE(t->VerificaDadosCancelamento());
}

TEST_F(Diario, EnderecoUsadoRegistradoComoIp1OuIp2) {
  struct Caso {
    QString ip, ip2, esperado;
  };
  // 127.0.0.2 is loopback, but the host listens on 127.0.0.1 only: refused at once
  const QVector<Caso> casos = {
      {"127.0.0.1", "", "IP1:127.0.0.1"},
      {"127.0.0.1", "127.0.0.1", "IP2:127.0.0.1"},
      {"127.0.0.2", "127.0.0.1", "IP2:127.0.0.1"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.ip.toStdString() + " " + c.ip2.toStdString());
    Configura({{"IP", c.ip}, {"IP2", c.ip2}});
    auto t = Sessao();
    t->LimparListaTransacao();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    TDataSet d = LeDiario();
    EXPECT_EQ(Campo(d, 1, "IP"), c.esperado);
    EXPECT_EQ(Campo(d, 1, "PORTA"), QString::number(porta));
  }
}

// The whole file of one accepted sale, byte for byte: field order, the
// 5 + 50 column layout, CR LF, Windows-1252 text, the masked card, the empty
// track, and the receipt kept on its one line.
TEST_F(Diario, ArquivoDeUmaVendaByteAByte) {
  auto t = Sessao();
  t->DefineRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
  AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_parcela = "1"; });
  AlteraOperacao(
      *t, [&](ContextoOperacao &o) { o.g_trilha2 = "6035740000000011=29121010000000000000"; });
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, "2590"), 0);
  const QString nsuRede = t->GetNsuRede();
  ASSERT_FALSE(nsuRede.isEmpty());
  QString cupom = t->Operacao().g_strcupom;
  ASSERT_TRUE(cupom.contains("\r\n"));
  cupom.remove('\r').remove('\n');

  const QVector<QPair<const char *, QByteArray>> linhas = {
      {"NRO", "1"},
      {"DATAHORA", "05/03/2024 14:07:09"},
      {"DESCTRANS", "VENDA D\xC9"
                    "BITO"},
      {"CREDENCIADO", "000100"},
      {"TERMINAL", "00000123"},
      {"NSU", "000001"},
      {"NSU_REDE", nsuRede.toLatin1()},
      {"CARTAO", "6035740000000011"},
      {"VALOR", "2590"},
      {"PARCELA", "1"},
      {"TIPOOPER", "D"},
      {"TIPOTRANS", "200"},
      {"CODRESP", "00"},
      {"DESCRESP", "TRANSACAO APROVADA"},
      {"CUPOM", cupom.toLatin1()},
      {"RESULT", "0"},
      {"ENVIO_DESFAZ", "0"},
      {"SITUACAO", ""},
      {"CARTAO_MASCARA", "6035XXXXXXXX0011"},
      {"TRILHA2", ""},
      {"IP", "IP1:127.0.0.1"},
      {"PORTA", QByteArray::number(porta)},
      {"MOTIVO_CONEXAO", ""},
  };
  QByteArray esperado;
  for (const auto &[campo, valor] : linhas)
    esperado += "00001" + QByteArray(campo).leftJustified(50, ' ') + valor + "\r\n";
  EXPECT_EQ(pasta.Le(TfmPagviaBaseTrans::kArquivoListaTrans), esperado);
}

TEST_F(Diario, TextosLongosCortadosAoTamanhoDoCampo) {
  QJsonObject cenario = Cenario();
  cenario["nome_estabelecimento"] = QString(600, 'N');
  ASSERT_TRUE(host.CarregaCenario(cenario));
  auto t = Sessao();
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
  ASSERT_GT(t->Operacao().g_strcupom.size(), 999);
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, 1, "CUPOM").size(), 999);
  EXPECT_EQ(Campo(d, 1, "CUPOM"), QString(t->Operacao().g_strcupom).remove('\r').remove('\n').left(999));
}

// A terminal that dies while the host books a sale: whatever the crash left
// on disk, the next start journals the sale exactly once and undoes it unless
// its answer was journalled.
TEST_F(Diario, QuedaDoTerminalDuranteAVenda) {
  const QString diario = TfmPagviaBaseTrans::kArquivoListaTrans;
  const QString pendente = TfmPagviaBaseTrans::kArquivoPendente;
  QByteArray diarioDurante, pendenteDurante, diarioDepois;
  {
    auto t = Sessao();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    // runs inside the call, while the terminal waits for the host
    QTimer::singleShot(0, [&] {
      diarioDurante = pasta.Le(diario);
      pendenteDurante = pasta.Le(pendente);
    });
    ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
    diarioDepois = pasta.Le(diario);
  }
  ASSERT_FALSE(pendenteDurante.isEmpty());
  EXPECT_TRUE(pasta.Le(pendente).isEmpty()); // emptied once the answer is journalled

  struct Caso {
    const char *quando;
    QByteArray diario, pendente;
    bool venda;  // the sale is in the journal after the start
    bool desfaz; // and is undone
  };
  const QVector<Caso> casos = {
      // the request never left: nothing to journal, nothing to undo
      {"gravando o pendente", diarioDurante, pendenteDurante.left(pendenteDurante.size() / 2),
       false, false},
      {"durante a chamada", diarioDurante, pendenteDurante, true, true},
      // the answer's result reached the disk: the answer is kept
      {"gravando a resposta", diarioDepois.left(diarioDepois.size() - 7), pendenteDurante, true,
       false},
      // cut before its result: unanswered, so undone
      {"antes do resultado", diarioDepois.left(diarioDepois.lastIndexOf("00002RESULT")),
       pendenteDurante, true, true},
      {"antes de esvaziar o pendente", diarioDepois, pendenteDurante, true, false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.quando);
    pasta.Escreve(diario, c.diario);
    pasta.Escreve(pendente, c.pendente);
    host.LimpaRequisicoes();
    auto depois = Sessao();
    TDataSet d = LeDiario();
    ASSERT_EQ(d.RecordCount(), c.venda ? 2 : 1);
    if (c.venda) {
      EXPECT_TRUE(pasta.Le(pendente).isEmpty());
      EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "200");
      EXPECT_EQ(Campo(d, 2, "NRO"), "2");
      EXPECT_EQ(Campo(d, 2, "RESULT"), c.desfaz ? "-1" : "0");
      EXPECT_EQ(Campo(d, 2, "SITUACAO"), c.desfaz ? "P" : "");
    }

    ASSERT_EQ(depois->ConsultaListaProdutoCartao(kCartao), 0);
    EXPECT_EQ(OperacoesRecebidas(), c.desfaz ? QStringList({"DesfazVendaDebito", "ConsultaCartao"})
                                             : QStringList({"ConsultaCartao"}));
    EXPECT_EQ(pasta.Le(diario), DataSetTexto::GravarBytes(depois->ListaTrans()));
  }

  // Emptying the journal after a closing empties the pending copy too: one
  // that outlived it would no longer be found journalled, and the next start
  // would undo a sale the host answered and the closing settled.
  {
    auto t = Sessao();
    pasta.Escreve(pendente, pendenteDurante);
    t->LimparListaTransacao();
  }
  EXPECT_TRUE(pasta.Le(pendente).isEmpty());
  EXPECT_EQ(Sessao()->ListaTrans().RecordCount(), 0);
}

TEST_F(Diario, JanelaMostraODiarioComSuasColunas) {
  auto t = Sessao();
  ASSERT_EQ(t->AberturaTerminal(), 0);
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorAprovado), 0);
  TTelaListaTrans janela(t.get());
  EXPECT_FALSE(janela.GetTelaShow());

  // another holder adds a record: showing the window reads the file again
  ASSERT_EQ(Sessao()->ConsultaListaProdutoCartao(kCartao), 0);
  janela.MostraTela();
  ASSERT_TRUE(janela.GetTelaShow());
  TfmListaTransacao *tela = janela.Tela();
  EXPECT_EQ(tela->windowTitle(), "TRANSAÇÃO");
  EXPECT_EQ(tela->gbTrans()->title(), "Lista de Transações");
  QAbstractItemModel *m = tela->Lista()->model();
  ASSERT_EQ(m->rowCount(), 3);
  const QStringList titulos = {" ",        "Data Hora", "IP Host",     "Porta Host",
                               "Situação", "Transação", "Credenciado", "Terminal",
                               "Nsu",      "Nsu Rede",  "Cartão",      "Valor",
                               "Par",      "Erro",      "Mensagem",    "CUPOM"};
  QStringList vistos;
  for (int c = 0; c < m->columnCount(); ++c)
    vistos << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(vistos, titulos);
  EXPECT_EQ(tela->Lista()->columnWidth(5), 212);
  EXPECT_EQ(m->index(1, 5).data().toString(), "VENDA DÉBITO");
  EXPECT_EQ(m->index(1, 10).data().toString(), "6035XXXXXXXX0011");
  EXPECT_EQ(m->index(1, 11).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(m->flags(m->index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);

  EXPECT_TRUE(tela->btGerarArquivo()->isEnabled());
  // The button says where the log goes, and wears a black frame that
  // follows it when the window changes size.
  EXPECT_TRUE(tela->btGerarArquivo()->toolTip().contains(
      QDir::toNativeSeparators(QDir(pasta.Caminho()).filePath("log"))))
      << tela->btGerarArquivo()->toolTip().toStdString();
  for (const QSize tamanho : {tela->size(), QSize(1200, 500)}) {
    tela->resize(tamanho);
    auto *borda = tela->findChild<QFrame *>("btGerarArquivo_borda");
    ASSERT_TRUE(borda);
    EXPECT_EQ(borda->geometry(), tela->btGerarArquivo()->geometry().adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(borda->styleSheet().contains("#000000")) << borda->styleSheet().toStdString();
  }
  QSignalSpy gerar(t.get(), &TfmPagviaBaseTrans::GerarArquivo);
  tela->btGerarArquivo()->click();
  EXPECT_EQ(gerar.count(), 1);

  // a new request shows at once in the open window
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(m->rowCount(), 4);

  janela.MostraTela();
  EXPECT_FALSE(janela.GetTelaShow());
  // closing only hides it; showing it again finds the same window
  janela.MostraTela();
  tela->close();
  EXPECT_FALSE(janela.GetTelaShow());
  EXPECT_EQ(janela.Tela(), tela);
  janela.FinalizaForm();
  EXPECT_EQ(janela.Tela(), nullptr);
}

// A request started while another waits for the host (from a message or timer
// handled during the wait) is refused, and leaves the first one's record whole.
TEST_F(Diario, RequisicaoDuranteOutraRecusadaSemTocarODiario) {
  auto t = Sessao();
  int aninhada = 99;
  QTimer::singleShot(200, [&] { aninhada = t->VendaDebito(kCartao, "D", kPin, kValorAprovado); });
  ASSERT_EQ(t->VendaDebito(kCartao, "D", kPin, kValorLento), 0);
  EXPECT_EQ(aninhada, -1);
  // only the first sale reached the host, used an NSU and is journalled, answered
  EXPECT_EQ(OperacoesRecebidas(), QStringList{"VendaDebito"});
  EXPECT_EQ(NsuConfigurado(), 1);
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(Campo(d, 1, "NSU"), "000001");
  EXPECT_EQ(Campo(d, 1, "RESULT"), "0");
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "");

  // nothing is left to undo: the next query goes out alone
  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList{"ConsultaCartao"});
}

} // namespace
