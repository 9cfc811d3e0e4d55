// Sales, withdrawals and personal credit from the keyboard, by card and by
// CPF, fleet sales included, against the simulated host over loopback: what
// the host received, what the journal kept, what the screen said and the
// receipts printed to PDF files and read back.
#include <utility>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "CenarioVendas.h"
#include "JanelaHost.h"
#include "app/TCupomTela.h"
#include "fleet/TfmPagviaVendaFrota.h"

namespace {

// With TERMORA_FOTOS naming a folder (a run under xvfb-run on the xcb
// platform), the screen is photographed there for a person to look at.
void Fotografa(const QString &nome) {
  const QString pasta = qEnvironmentVariable("TERMORA_FOTOS");
  if (pasta.isEmpty())
    return;
  QCoreApplication::processEvents();
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     pasta + QLatin1Char('/') + nome + QStringLiteral(".png")});
}

QString TextoPdf(const QString &arquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The non-empty lines of a PDF's text, trimmed.
QStringList Linhas(const QString &texto) {
  QStringList r;
  for (const QString &l : texto.split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty())
      r << l.trimmed();
  return r;
}

// A print job that runs aoComecar when it starts.
class ImpressoraQueOlha : public QPrinter {
public:
  explicit ImpressoraQueOlha(std::function<void()> aoComecar)
      : QPrinter(QPrinter::HighResolution), m_aoComecar(std::move(aoComecar)) {}
  QPaintEngine *paintEngine() const override {
    if (m_aoComecar)
      std::exchange(m_aoComecar, nullptr)();
    return QPrinter::paintEngine();
  }

private:
  mutable std::function<void()> m_aoComecar;
};

// The text a pane held when it was last painted.
class UltimaPintura : public QObject {
public:
  explicit UltimaPintura(QPlainTextEdit *painel) : m_painel(painel) {
    painel->viewport()->installEventFilter(this);
  }
  QString texto;

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      texto = m_painel->toPlainText();
    return false;
  }

private:
  QPlainTextEdit *m_painel;
};

// The fleet dialog filled with one vehicle and one fuel line, then confirmed
// (photographed as foto when photos are taken).
void PreencheFrota(TfmPagviaVendaFrota &fm, const QString &foto = QString()) {
  QTest::keyClicks(fm.edPlaca, "abc1d23");
  QTest::keyClicks(fm.edHodometro, "154300");
  fm.cbGrupo->setCurrentIndex(0);
  fm.cbProduto->setCurrentIndex(0);
  QTest::keyClicks(fm.edCombQtd, "45000");
  QTest::keyClicks(fm.edCombValor, "5990");
  if (!foto.isEmpty())
    Fotografa(foto);
  QTest::keyClick(fm.btInserirLista, Qt::Key_Space);
}

class Vendas : public JanelaHost {
protected:
  QStringList trabalhos; // one PDF file per print job
  // what the menu pane showed as each job started
  QStringList naTela;
  std::unique_ptr<UltimaPintura> menuPintado;

  void SetUp() override {
    JanelaHost::SetUp();
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(cenario_vendas::Cenario(), &erro)) << erro.toStdString();
    Configura({{"IMPRESSORA_NOME", "PDF"}});
  }
  // The window, its print jobs going to PDF files, the terminal opened.
  void AbreAberto() {
    Abre();
    menuPintado = std::make_unique<UltimaPintura>(janela->edMenu);
    janela->g_cupom->DefineFabricaImpressora([this](const QString &) {
      trabalhos << pasta.Arquivo(QStringLiteral("job%1.pdf").arg(trabalhos.size() + 1));
      auto p = std::make_unique<ImpressoraQueOlha>([this] { naTela << menuPintado->texto; });
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(trabalhos.last());
      return p;
    });
    ASSERT_EQ(janela->ptPagviaTrans->AberturaTerminal(), 0);
    host.LimpaRequisicoes();
  }

  // A dialogue as the operator goes through it: for each step, the capture
  // type of the prompt to wait for and the keys typed at it.
  struct Passo {
    int tipocap;
    QString teclas;
  };
  void Roteiro(const QVector<Passo> &passos) {
    for (const Passo &p : passos) {
      ASSERT_TRUE(EsperaPrompt(p.tipocap)) << "prompt " << p.tipocap << ":\n"
                                           << Painel().join("\n").toStdString();
      Digita(p.teclas);
    }
  }
  // A menu number the step refuses: the same prompt is armed again, empty.
  void DigitaRecusado(const QString &teclas) {
    const int tipocap = janela->g_tipocap;
    Digita(teclas);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return janela->edTexto->text().isEmpty() && janela->g_tipocap == tipocap &&
                 janela->g_tipo_comando != 0;
        },
        10000));
  }
  QString Ultimo(const QString &campo) {
    TDataSet &ds = janela->ptPagviaTrans->ListaTrans();
    ds.Last();
    return ds.FieldByName(campo).AsString();
  }
  QStringList Transacoes() const {
    QStringList r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      if (!q.operacao.startsWith("Consulta"))
        r << q.operacao;
    return r;
  }
  // When the fleet dialog opens (modally, inside the window's handler), the
  // test types into it from a timer of that modal loop.
  void QuandoFrotaAbrir(std::function<void(TfmPagviaVendaFrota &)> f) {
    auto *relogio = new QTimer(janela.get());
    relogio->setInterval(20);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, f] {
      if (auto *fm = qobject_cast<TfmPagviaVendaFrota *>(QApplication::activeModalWidget())) {
        relogio->stop();
        relogio->deleteLater();
        f(*fm);
      }
    });
    relogio->start();
  }
};

const QString kCartao = QString::fromLatin1(terminal_teste::kCartao);
const QString kPin = QString::fromLatin1(terminal_teste::kPin);

} // namespace

TEST_F(Vendas, DebitSaleByCardPrintsBothCopiesAndReturnsToTheMenu) {
  AbreAberto();
  Digita("31");
  EXPECT_EQ(Titulo(), "VENDA");
  Roteiro({{1, kCartao + "\r"}, {2, "2"}, {6, "1000\r"}, {3, kPin + "\r"}});
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Produto : DEBITO"));
  EXPECT_TRUE(PainelTem("Valor   : 10,00"));
  EXPECT_TRUE(PainelTem("Confirma Transação ?"));
  Fotografa("venda-confirma");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  // the merchant's copy at once, then the client-copy question
  ASSERT_TRUE(EsperaPrompt(9));
  Fotografa("venda-via-cliente");
  EXPECT_TRUE(PainelTem("Imprime Via do Cliente ?"));
  ASSERT_EQ(trabalhos.size(), 1);
  // while it printed, the screen showed the result and the printing notice
  ASSERT_EQ(naTela.size(), 1);
  EXPECT_TRUE(naTela[0].contains("Transação:TRANSACAO APROVADA")) << naTela[0].toStdString();
  EXPECT_TRUE(naTela[0].contains(" Imprimindo Cupom.")) << naTela[0].toStdString();
  Digita("1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return trabalhos.size() == 2; }, 10000));
  const QString via1 = TextoPdf(trabalhos[0]), via2 = TextoPdf(trabalhos[1]);
  // one receipt line per host line, in the host's order
  const QStringList linhas1 = Linhas(via1);
  const qsizetype titulo = linhas1.indexOf("VENDADEBITO");
  ASSERT_GE(titulo, 0) << via1.toStdString();
  EXPECT_GT(linhas1.indexOf("VALOR R$ 10,00"), titulo);
  EXPECT_GT(linhas1.indexOf("VIA ESTABELECIMENTO"), linhas1.indexOf("VALOR R$ 10,00"));
  EXPECT_FALSE(via1.contains("VIA CLIENTE"));
  EXPECT_GE(Linhas(via2).indexOf("VIA CLIENTE"), 0) << via2.toStdString();

  const auto venda = Requisicoes("VendaDebito");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_cartao"), kCartao);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "02");
  EXPECT_EQ(Param(venda[0], "p_valor"), "1000");
  EXPECT_EQ(Param(venda[0], "p_senha"), "***");
  EXPECT_EQ(Ultimo("TIPOTRANS"), "200");
  EXPECT_EQ(Ultimo("RESULT"), "0");
  EXPECT_EQ(Ultimo("NSU"), Param(venda[0], "p_nsu"));
  EXPECT_EQ(Ultimo("NSU_REDE"), janela->ptPagviaTrans->GetNsuRede());
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
}

TEST_F(Vendas, CreditSaleTypesByCardReachTheirOwnSale) {
  AbreAberto();
  struct Caso {
    const char *tipo, *operacao, *parcela;
  };
  Digita("3");
  for (const Caso &k : {Caso{"1", "VendaVista", ""}, Caso{"2", "VendaParceladoLoja", "3"},
                        Caso{"3", "VendaParceladoAdm", "10"}}) {
    SCOPED_TRACE(k.operacao);
    host.LimpaRequisicoes();
    trabalhos.clear();
    Digita("1");
    Roteiro({{1, QString::fromLatin1(terminal_teste::kOutroCartao) + "\r"}});
    ASSERT_TRUE(EsperaPrompt(7));
    EXPECT_TRUE(PainelTem("1 - Vista"));
    EXPECT_TRUE(PainelTem("2 - Parcelado Loja"));
    EXPECT_TRUE(PainelTem("3 - Parcelado Adm"));
    DigitaRecusado("4"); // no such sale type: the menu stays
    Digita(k.tipo);
    Roteiro({{6, "2550\r"}});
    if (*k.parcela)
      Roteiro({{8, QString::fromLatin1(k.parcela) + "\r"}});
    Roteiro({{9, "1"}});
    ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
    Roteiro({{9, "2"}}); // no client copy
    const auto venda = Requisicoes(k.operacao);
    ASSERT_EQ(venda.size(), 1);
    EXPECT_EQ(Param(venda[0], "p_valor"), "2550");
    EXPECT_EQ(Param(venda[0], "p_parcela"), k.parcela);
    EXPECT_EQ(Ultimo("TIPOOPER"), "C");
    EXPECT_EQ(Ultimo("PARCELA"), k.parcela);
    ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
  }
}

TEST_F(Vendas, AProductWithACvcAsksItAndTheHostChecksIt) {
  AbreAberto();
  Digita("31");
  Roteiro({{1, QString::fromLatin1(cenario_vendas::kCartaoCvc) + "\r"}, {7, "1"}, {6, "990\r"}});
  ASSERT_TRUE(EsperaPrompt(4));
  EXPECT_TRUE(PainelTem("Digite CVC:"));
  EXPECT_EQ(janela->edTexto->echoMode(), QLineEdit::Password);
  Roteiro({{4, QString::fromLatin1(cenario_vendas::kCvc) + "\r"}, {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  const auto venda = Requisicoes("VendaVista");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_cvc"), "***");
  EXPECT_EQ(Param(venda[0], "p_valor"), "990");
}

TEST_F(Vendas, SaleByCpfWithThePlanMenu) {
  AbreAberto();
  Digita("39");
  EXPECT_EQ(Titulo(), "VENDA PELO CPF");
  Roteiro({{18, QString::fromLatin1(cenario_vendas::kCpf) + "\r"}});
  ASSERT_TRUE(EsperaPrompt(2));
  EXPECT_TRUE(PainelTem(" 1 - CREDITO              0011"));
  EXPECT_TRUE(PainelTem(" 3 - CONVENIO             0029"));
  Roteiro({{2, "1"}, {7, "2"}, {6, "30000\r"}, {8, "6\r"}});
  ASSERT_TRUE(EsperaPrompt(19));
  EXPECT_TRUE(PainelTem(" 2 - 6X COM JUROS"));
  DigitaRecusado("5"); // no such plan: the menu stays
  Roteiro({{19, "2"}, {3, kPin + "\r"}});
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Parcela : 6  6X COM JUROS"));
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  const auto venda = Requisicoes("VendaParceladoLoja");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_cartao"), cenario_vendas::kTokenCartao);
  EXPECT_EQ(Param(venda[0], "p_codprod"), "01");
  EXPECT_EQ(Param(venda[0], "p_parcela"), "6");
  EXPECT_EQ(Param(venda[0], "p_documento"), "@102@12345678909");
  EXPECT_EQ(Ultimo("TIPOTRANS"), "202");
  EXPECT_EQ(Ultimo("CARTAO"), kCartao);
}

TEST_F(Vendas, WithdrawalsAndPersonalCreditByCardAndByCpf) {
  AbreAberto();
  const QString cpf = QString::fromLatin1(cenario_vendas::kCpf);
  struct Caso {
    const char *menu;
    QVector<Passo> roteiro;
    const char *operacao, *cartao, *tipotrans;
  };
  const QVector<Caso> casos = {
      {"1",
       {{1, kCartao + "\r"}, {2, "2"}, {6, "4000\r"}, {8, "1\r"}, {3, kPin + "\r"}, {9, "1"}},
       "SaqueDebito",
       terminal_teste::kCartao,
       "207"},
      {"2",
       {{18, cpf + "\r"}, {2, "1"}, {6, "4000\r"}, {8, "2\r"}, {3, kPin + "\r"}, {9, "1"}},
       "SaqueCredito",
       cenario_vendas::kTokenCartao,
       "206"},
      {"3",
       {{1, kCartao + "\r"}, {2, "1"}, {6, "4000\r"}, {8, "12\r"}, {3, kPin + "\r"}, {9, "1"}},
       "CreditoPessoal",
       terminal_teste::kCartao,
       "303"},
      {"4",
       {{18, QString::fromLatin1(cenario_vendas::kCpfUmProduto) + "\r"},
        {6, "4000\r"},
        {8, "12\r"},
        {9, "1"}},
       "CreditoPessoal",
       cenario_vendas::kTokenOutroCartao,
       "303"},
  };
  Digita("34");
  for (const Caso &k : casos) {
    SCOPED_TRACE(k.menu);
    host.LimpaRequisicoes();
    Digita(k.menu);
    Roteiro(k.roteiro);
    ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
    Roteiro({{9, "2"}});
    const auto op = Requisicoes(k.operacao);
    ASSERT_EQ(op.size(), 1);
    EXPECT_EQ(Param(op[0], "p_cartao"), k.cartao);
    EXPECT_EQ(Param(op[0], "p_valor"), "4000");
    EXPECT_EQ(Ultimo("TIPOTRANS"), k.tipotrans);
    ASSERT_TRUE(EsperaMenu("PRODUTOS FINANCEIROS"));
  }
}

TEST_F(Vendas, RefusalsAndProductsThatNameNoSaleEndOnTheirText) {
  AbreAberto();
  // the host refuses the amount: its text, no receipt
  Digita("31");
  Roteiro({{1, kCartao + "\r"}, {2, "2"}, {6, "1051\r"}, {3, kPin + "\r"}, {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Erro: ")) << Painel().join("\n").toStdString();
  EXPECT_FALSE(Painel().join("\n").contains("Transação:"));
  EXPECT_EQ(trabalhos.size(), 0);
  EXPECT_NE(Ultimo("RESULT"), "0");
  EXPECT_EQ(Ultimo("TIPOTRANS"), "200");
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));

  // a product neither credit nor debit: refused before any amount
  host.LimpaRequisicoes();
  Digita("1");
  Roteiro({{1, QString::fromLatin1(cenario_vendas::kCartaoTipoInvalido) + "\r"}});
  ASSERT_TRUE(EsperaTexto("Erro: Tipo de operação inválido para esta transação."))
      << Painel().join("\n").toStdString();
  EXPECT_EQ(Transacoes(), QStringList());
  EXPECT_EQ(Ultimo("TIPOTRANS"), "100");
}

TEST_F(Vendas, AnUnansweredSaleIsShownAsSuchAndUndoneBeforeTheNextQuery) {
  Configura({{"IMPRESSORA_NOME", "PDF"}, {"TIMEOUT", "3"}});
  AbreAberto();
  Digita("31");
  Roteiro({{1, kCartao + "\r"},
           {2, "2"},
           {6, QString::fromLatin1(cenario_vendas::kValorSemResposta) + "\r"},
           {3, kPin + "\r"},
           {9, "1"}});
  // the no-answer text, and nothing that says the sale went through
  ASSERT_TRUE(EsperaTexto("Erro: " + HostPagviaServ::kTextoErroConexao))
      << Painel().join("\n").toStdString();
  EXPECT_FALSE(Painel().join("\n").contains("Transação:"));
  EXPECT_EQ(trabalhos.size(), 0);
  const auto venda = Requisicoes("VendaDebito");
  ASSERT_EQ(venda.size(), 1);
  const QString nsu = Param(venda[0], "p_nsu");
  EXPECT_EQ(Ultimo("TIPOTRANS"), "200");
  EXPECT_EQ(Ultimo("RESULT"), "-1");
  EXPECT_EQ(Ultimo("SITUACAO"), "P"); // unanswered: to be undone
  EXPECT_EQ(Ultimo("NSU"), nsu);
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));

  // the next sale's card query undoes it first, by the sale's own NSU
  host.LimpaRequisicoes();
  Digita("1");
  Roteiro({{1, kCartao + "\r"}});
  ASSERT_TRUE(EsperaPrompt(2));
  QStringList ops;
  for (const TRequisicaoHost &q : host.Requisicoes())
    ops << q.operacao;
  EXPECT_EQ(ops, (QStringList{"DesfazVendaDebito", "ConsultaCartao"}));
  EXPECT_EQ(Param(host.Requisicoes()[0], "p_nsu_rx"), nsu);
  TDataSet &ds = janela->ptPagviaTrans->ListaTrans();
  bool achou = false;
  for (int r = 1; r <= ds.RecordCount(); ++r) {
    ds.SetRecNo(r);
    if (ds.FieldByName("NSU").AsString() == nsu &&
        ds.FieldByName("TIPOTRANS").AsString() == "200") {
      achou = true;
      EXPECT_EQ(ds.FieldByName("ENVIO_DESFAZ").AsString(), "1");
      EXPECT_EQ(ds.FieldByName("SITUACAO").AsString(), "N");
    }
  }
  EXPECT_TRUE(achou);
}

TEST_F(Vendas, FleetSaleThroughTheDialog) {
  AbreAberto();
  resposta = IDNO; // "Deseja lançar novo produto ?": no, the sale is complete
  QuandoFrotaAbrir([](TfmPagviaVendaFrota &fm) { PreencheFrota(fm, "frota-dialogo"); });
  Digita("31");
  Roteiro({{1, QString::fromLatin1(cenario_vendas::kCartaoFrota) + "\r"}});
  ASSERT_TRUE(EsperaPrompt(3)) << Painel().join("\n").toStdString();
  EXPECT_EQ(Titulo(), "VENDA FROTA");
  EXPECT_TRUE(PainelTem("Placa   : ABC1D23"));
  EXPECT_TRUE(PainelTem("Hodomêt.: 154300"));
  EXPECT_TRUE(PainelTem("Valor   : 269,55"));
  Fotografa("frota-senha");
  Digita(QString::fromLatin1(cenario_vendas::kPinFrota) + "\r");
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Confirma Transação ?"));
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  Roteiro({{9, "1"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return trabalhos.size() == 2; }, 10000));
  EXPECT_GE(Linhas(TextoPdf(trabalhos[0])).indexOf("VENDAFROTA"), 0);

  const auto venda = Requisicoes("VendaFrota");
  ASSERT_EQ(venda.size(), 1);
  EXPECT_EQ(Param(venda[0], "p_valor"), "26955");
  EXPECT_EQ(Param(venda[0], "p_dadosveiculo"), "PLABC1D23KM154300MADP101000450000000005990");
  EXPECT_EQ(Param(venda[0], "p_senha"), "***");
  EXPECT_EQ(Ultimo("TIPOTRANS"), "302");
  EXPECT_EQ(Ultimo("TIPOOPER"), "C"); // the fleet product has no kind of its own
  EXPECT_TRUE(pasta.Le("PAGVIACFGVALOR.TXT").contains("5,990"));
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));

  // dropping the dialog ends the sale: nothing reaches the host
  host.LimpaRequisicoes();
  resposta = IDYES; // "Deseja interromper a Venda?"
  QuandoFrotaAbrir([](TfmPagviaVendaFrota &fm) { QTest::keyClick(fm.edPlaca, Qt::Key_Escape); });
  Digita("1");
  Roteiro({{1, QString::fromLatin1(cenario_vendas::kCartaoFrota) + "\r"}});
  ASSERT_TRUE(EsperaTexto("Erro: Finalizada pelo operador")) << Painel().join("\n").toStdString();
  EXPECT_EQ(Transacoes(), QStringList());
}

// One window, five operations in a row: whatever one of them captured or
// received reaches neither the host request nor the journal record of the
// next. Every request is checked against the parameters its own operation
// fills; the rest must travel empty.
TEST_F(Vendas, NoValueOfOneOperationReachesTheNext) {
  AbreAberto();
  // the parameters every request carries (the frame), then the ones each
  // operation of the run fills itself
  const QStringList quadro = {"p_chave_acesso", "p_codestab", "p_senha_pagvia", "p_terminal",
                              "p_nsu",          "p_datatr",   "p_horatr"};
  const QHash<QString, QStringList> proprios = {
      {"ConsultaCartao", {"p_cartao", "p_cpfcartao"}},
      {"VendaFrota", {"p_cartao", "p_cpfcartao", "p_valor", "p_senha", "p_dadosveiculo"}},
      {"VendaDebito",
       {"p_cartao", "p_cpfcartao", "p_codprod", "p_valor", "p_senha", "p_lista_dadoscartao"}},
      // the cancellation names the sale by its NSU and host NSU
      {"CancelaVenda", {"p_documento", "p_nsu_rederx", "p_nsu_rede"}},
      {"Fechamento", {}},
      {"Abertura", {}},
  };
  auto confere = [&](const QString &etapa) {
    for (const TRequisicaoHost &q : host.Requisicoes()) {
      ASSERT_TRUE(proprios.contains(q.operacao)) << q.operacao.toStdString();
      for (const auto &[nome, valor] : q.parametros)
        if (!quadro.contains(nome) && !proprios[q.operacao].contains(nome))
          // an empty value, or an empty list
          EXPECT_TRUE(valor.isEmpty() || valor == "[0]")
              << etapa.toStdString() << ": " << q.operacao.toStdString() << " "
              << nome.toStdString();
    }
    host.LimpaRequisicoes();
  };
  // what a record holds that its own operation did not give it
  auto confereRegistro = [&](const QString &tipotrans, const QStringList &vazios) {
    SCOPED_TRACE(tipotrans.toStdString());
    EXPECT_EQ(Ultimo("TIPOTRANS"), tipotrans);
    for (const QString &campo : vazios)
      EXPECT_EQ(Ultimo(campo), "") << campo.toStdString();
  };

  // a fleet sale: vehicle data, a PIN, a credit kind
  resposta = IDNO;
  QuandoFrotaAbrir([](TfmPagviaVendaFrota &fm) { PreencheFrota(fm); });
  Digita("31");
  Roteiro({{1, QString::fromLatin1(cenario_vendas::kCartaoFrota) + "\r"},
           {3, QString::fromLatin1(cenario_vendas::kPinFrota) + "\r"},
           {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  Roteiro({{9, "2"}});
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
  ASSERT_EQ(Requisicoes("VendaFrota").size(), 1);
  host.LimpaRequisicoes();

  // a debit sale of another card
  Digita("1");
  Roteiro({{1, QString::fromLatin1(terminal_teste::kCartao) + "\r"},
           {2, "2"},
           {6, "1000\r"},
           {3, kPin + "\r"},
           {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  Roteiro({{9, "2"}});
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
  ASSERT_EQ(Requisicoes("VendaDebito").size(), 1);
  const QString nsuDebito = Param(Requisicoes("VendaDebito")[0], "p_nsu");
  const QString redeDebito = Ultimo("NSU_REDE");
  confere("debit sale");
  confereRegistro("200", {"PARCELA"});
  EXPECT_EQ(Ultimo("TIPOOPER"), "D");

  // the debit sale cancelled, by the NSU on its receipt
  Digita(QString(QChar(0x1b)));
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  Digita("41");
  Roteiro({{12, nsuDebito + "\r"}, {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Imprime Via do Cliente ?")) << Painel().join("\n").toStdString();
  Digita("2");
  ASSERT_TRUE(EsperaMenu("CANCELAMENTO"));
  ASSERT_EQ(Requisicoes("CancelaVenda").size(), 1);
  EXPECT_EQ(Param(Requisicoes("CancelaVenda")[0], "p_nsu_rederx"), redeDebito);
  confere("cancellation");
  confereRegistro("400", {"CARTAO", "CARTAO_MASCARA", "PARCELA", "TIPOOPER"});

  // the closing, then the next day's opening
  Digita(QString(QChar(0x1b)));
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  Digita("9");
  ASSERT_TRUE(EsperaTexto("Transação:")) << Painel().join("\n").toStdString();
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  ASSERT_EQ(Requisicoes("Fechamento").size(), 1);
  confere("closing");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:")) << Painel().join("\n").toStdString();
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  ASSERT_EQ(Requisicoes("Abertura").size(), 1);
  confere("opening");
  confereRegistro("000", {"CARTAO", "CARTAO_MASCARA", "VALOR", "PARCELA", "TIPOOPER"});
}

// A terminal that stops at the client-copy question (the window closed, as a
// kill leaves the files) says at the next start that the copy was never
// printed, and where to reprint it; once said, not again.
TEST_F(Vendas, AClientCopyNeverPrintedIsNamedAtTheNextStart) {
  AbreAberto();
  Digita("31");
  Roteiro({{1, kCartao + "\r"}, {2, "2"}, {6, "1000\r"}, {3, kPin + "\r"}, {9, "1"}});
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  ASSERT_TRUE(EsperaPrompt(9));
  ASSERT_TRUE(PainelTem("Imprime Via do Cliente ?"));
  const QString nsu = Ultimo("NSU");
  janela.reset();
  perguntas.clear();
  Abre();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(perguntas[0], "A via do cliente da operação NSU " + nsu +
                              " não foi impressa. Use a opção 5 - Reimpressão do menu principal "
                              "para imprimi-la.");
  janela.reset();
  perguntas.clear();
  Abre();
  EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join("\n").toStdString();
}
