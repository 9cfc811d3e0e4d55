// Payments, anticipation, top-ups, loyalty and the cancellations, from the
// keyboard, against the simulated host; the receipts are printed to PDF files
// and read back.
#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>

#include "JanelaHost.h"
#include "app/TCupomTela.h"

namespace {

// Tests open the window through AbreAberto, which leaves the terminal opened at the main menu with
// every print going to a PDF listed in trabalhos.
class Pagamentos : public JanelaHost {
protected:
  // Numbered from 1: the first job is job1.pdf.
  QStringList trabalhos; // the PDF files printed, in order

  // The window with a printer that writes PDF files, after the opening.
  void AbreAberto() {
    // The name only needs to be set; the factory below replaces the printer it would select.
    Configura({{"IMPRESSORA_NOME", "IMPRESSORA TESTE"}});
    Abre();
    janela->g_cupom->DefineFabricaImpressora([this](const QString &) {
      // The name uses trabalhos.size() + 1 before the append, so with no jobs yet the file is
      // job1.pdf.
      trabalhos << pasta.Arquivo(QStringLiteral("job%1.pdf").arg(trabalhos.size() + 1));
      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(trabalhos.last());
      return p;
    });
    // The opening is made so that the operations below are accepted, and F1 then returns to the
    // main menu.
    Digita("1");
    ASSERT_TRUE(EsperaTexto("Transação:"));
    Menu();
  }
  void Menu() {
    // F1 returns to the main menu from any step; the test is stopped if the title does not appear
    // within 10 s.
    QTest::keyClick(janela.get(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Titulo() == "MENU PRINCIPAL"; }, 10000));
  }
  bool EsperaTexto(const QString &parte) {
    // On a timeout this helper records the failure with the panel contents itself, and returns the
    // result so that callers can still ASSERT on it.
    const bool ok = QTest::qWaitFor([&] { return Painel().join("\n").contains(parte); }, 10000);
    if (!ok)
      ADD_FAILURE() << "sem \"" << parte.toStdString() << "\" em:\n"
                    << Painel().join("\n").toStdString();
    return ok;
  }
  // Types a value the step refuses: the same prompt is armed again, the
  // input line emptied.
  void Recusado(const QString &teclas, int tipocap) {
    Digita(teclas);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // A refusal is recognised only when all three hold: the input line is empty, the same
          // capture type is armed, and a command is pending. For example, Recusado("07\r", 14)
          // passes once operator prompt 14 is back with an empty line.
          return janela->edTexto->text().isEmpty() && janela->g_tipocap == tipocap &&
                 janela->g_tipo_comando != 0;
        },
        10000));
  }
  // Answers the question on screen ("1" yes, "2" no).
  void Responde(const char *r) {
    // Prompt 9 is the yes/no question, where "1" means yes and "2" means no.
    ASSERT_TRUE(EsperaPrompt(9));
    Digita(r);
  }
  // The result of an operation with a receipt: the establishment's copy is
  // printed, the customer's is declined.
  void ResultadoImpresso() {
    ASSERT_TRUE(EsperaTexto("Transação:"));
    // Declining the client copy leaves the establishment's receipt as the last PDF.
    Responde("2");
  }
  QString UltimoPdf() const {
    // No job printed gives empty text.
    if (trabalhos.isEmpty())
      return {};
    QProcess p;
    // pdftotext keeps the layout and writes to standard output ("-"), so the receipt text is read
    // straight from the process.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), trabalhos.last(), "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The journal record of the last request of a type (0: none).
  int Registro(const QString &tipotrans) {
    TDataSet &d = janela->ptPagviaTrans->ListaTrans();
    // Records are numbered from 1 and scanned from the last one down, so the newest record of the
    // type wins. SetRecNo moves the journal cursor, so later reads must set it again.
    for (int n = d.RecordCount(); n >= 1; --n) {
      d.SetRecNo(n);
      if (d.FieldByName("TIPOTRANS").AsString() == tipotrans)
        return n;
    }
    return 0;
  }
  QString CampoDiario(int n, const char *campo) {
    TDataSet &d = janela->ptPagviaTrans->ListaTrans();
    // Reading always repositions first, because Registro and other calls leave the cursor
    // elsewhere.
    d.SetRecNo(n);
    return d.FieldByName(QString::fromLatin1(campo)).AsString();
  }
  // Cancels the record n from the menu: keys "4" + item, the card first when
  // asked, the NSU, the confirmation.
  void Cancela(const char *item, int n, const QString &cartao = QString()) {
    // "4" opens the cancellation menu and the item selects the operation; for example,
    // Cancela("2", n) types "42".
    Digita(QStringLiteral("4") + QLatin1String(item));
    if (!cartao.isEmpty()) {
      // The card prompt is awaited only for cancellations that ask for it.
      ASSERT_TRUE(EsperaPrompt(1));
      Digita(cartao + "\r");
    }
    ASSERT_TRUE(EsperaPrompt(12));
    // Prompt 12 takes the terminal NSU read from the journal record.
    Digita(CampoDiario(n, "NSU") + "\r");
  }
};

} // namespace

TEST_F(Pagamentos, InvoicePaymentShowsTheInvoicePrintsTheReceiptAndIsCancelledOnce) {
  AbreAberto();
  Digita("32");
  EXPECT_EQ(Titulo(), "PAGAMENTO");
  // Prompt 10 asks for the document number.
  ASSERT_TRUE(EsperaPrompt(10));
  EXPECT_TRUE(PainelTem("Digite Nro do Documento:"));
  Digita("778899\r");
  ASSERT_TRUE(EsperaPrompt(6));
  EXPECT_TRUE(PainelTem("Nro Documento   : 778899"));
  EXPECT_TRUE(PainelTem("Valor Documento : 150,00"));
  EXPECT_TRUE(PainelTem("Valor Atualizado: 150,00"));
  // Amounts are typed in cents: "15000" is shown as 150,00.
  Digita("15000\r");
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Valor Pago      : 150,00"));
  EXPECT_TRUE(PainelTem("Confirma Transação ?"));
  Digita("1");
  ResultadoImpresso();
  const auto pago = Requisicoes("PagamentoConta");
  ASSERT_EQ(pago.size(), 1);
  EXPECT_EQ(Param(pago[0], "p_documento"), "778899");
  EXPECT_EQ(Param(pago[0], "p_valor"), "15000");
  const QString recibo = UltimoPdf();
  EXPECT_TRUE(recibo.contains("PAGAMENTOCONTA")) << recibo.toStdString();
  EXPECT_TRUE(recibo.contains("150,00")) << recibo.toStdString();
  // "204" is the journal TIPOTRANS of this payment; RESULT "0" marks it as accepted.
  const int n = Registro("204");
  ASSERT_GT(n, 0);
  EXPECT_EQ(CampoDiario(n, "RESULT"), "0");

  // the cancellation: the document and amount from the journal, the host NSU sent
  Menu();
  Cancela("2", n);
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_EQ(Titulo(), "CANCELA PAGAMENTO");
  // The confirmation screen shows the terminal NSU as the document.
  EXPECT_TRUE(PainelTem("DOC     : " + CampoDiario(n, "NSU")));
  EXPECT_TRUE(PainelTem("Valor   : 150,00"));
  Digita("1");
  ResultadoImpresso();
  const auto cancela = Requisicoes("CancelaPagamentoConta");
  ASSERT_EQ(cancela.size(), 1);
  // The host is sent its own NSU (NSU_REDE), not the terminal's.
  EXPECT_EQ(Param(cancela[0], "p_nsu_rederx"), CampoDiario(n, "NSU_REDE"));
  EXPECT_EQ(CampoDiario(n, "SITUACAO"), "C");
  EXPECT_TRUE(UltimoPdf().contains("CANCELAPAGAMENTOCONTA"));

  // again: refused on screen, the host asked nothing
  Menu();
  Cancela("2", n);
  // A second cancellation is refused from the journal, before any request, so the count stays at
  // one.
  ASSERT_TRUE(EsperaTexto("Erro: Transação já cancelada."));
  EXPECT_EQ(Requisicoes("CancelaPagamentoConta").size(), 1);
}

// The booklet payment sends no document (the booklet's number travels in its
// own field), and is cancelled from "CANCELA PAGAMENTO" by the booklet's own
// cancellation, which names no card.
TEST_F(Pagamentos, BookletPaymentAsksTheBookletNumberAndIsCancelledByItsOwnCancellation) {
  AbreAberto();
  Digita("32");
  ASSERT_TRUE(EsperaPrompt(10));
  // An empty document number turns the payment into the booklet question, which is answered yes.
  Digita("\r"); // no invoice number
  Responde("1");
  // Prompt 11 takes the booklet number.
  ASSERT_TRUE(EsperaPrompt(11));
  EXPECT_TRUE(PainelTem("Digite o Número do Carnê:"));
  Digita("445566\r");
  ASSERT_TRUE(EsperaPrompt(6));
  EXPECT_TRUE(PainelTem("Nro Carnê       : 445566"));
  Digita("2550\r");
  Responde("1");
  ResultadoImpresso();
  const auto carne = Requisicoes("PagamentoCarne");
  ASSERT_EQ(carne.size(), 1);
  EXPECT_EQ(Param(carne[0], "p_nro_carne"), "445566");
  EXPECT_EQ(Param(carne[0], "p_valor"), "2550");
  EXPECT_EQ(Param(carne[0], "p_documento"), "");
  // 2550 cents is printed as 25,50.
  EXPECT_TRUE(UltimoPdf().contains("25,50"));
  const int n = Registro("209");
  ASSERT_GT(n, 0);
  EXPECT_EQ(CampoDiario(n, "RESULT"), "0");
  ASSERT_FALSE(CampoDiario(n, "NSU_REDE").isEmpty());

  Menu();
  Cancela("2", n);
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_EQ(Titulo(), "CANCELA PAGAMENTO");
  EXPECT_TRUE(PainelTem("DOC     : " + CampoDiario(n, "NSU")));
  EXPECT_TRUE(PainelTem("Valor   : 25,50"));
  Digita("1");
  ResultadoImpresso();
  // The booklet record is cancelled by the booklet's own request and never by the invoice
  // cancellation.
  EXPECT_TRUE(Requisicoes("CancelaPagamentoConta").isEmpty());
  const auto cancela = Requisicoes("CancelaPagamentoCarne");
  ASSERT_EQ(cancela.size(), 1);
  EXPECT_EQ(Param(cancela[0], "p_nsu_rederx"), CampoDiario(n, "NSU_REDE"));
  EXPECT_TRUE(std::none_of(cancela[0].parametros.begin(), cancela[0].parametros.end(),
                           [](const auto &p) { return p.first == "p_cartao"; }));
  EXPECT_EQ(CampoDiario(n, "SITUACAO"), "C");
  // The cancellation writes its own journal record of type "408".
  const int c = Registro("408");
  ASSERT_GT(c, 0);
  EXPECT_EQ(CampoDiario(c, "RESULT"), "0");
  EXPECT_EQ(CampoDiario(c, "DESCTRANS"), "CANCELA PAGAMENTO DE CARNE");
  EXPECT_TRUE(UltimoPdf().contains("CANCELAPAGAMENTOCARNE")) << UltimoPdf().toStdString();
}

TEST_F(Pagamentos, AnticipationShowsTheOfferAndTakesIt) {
  QJsonObject cenario = terminal_teste::Cenario();
  // The scenario adds an anticipation offer; its amount is shown as stored, "125000", with no
  // decimal formatting.
  cenario["antecipacao"] = QJsonObject{{"datadisp", "20/12/2026"}, {"valordisp", 125000}};
  ASSERT_TRUE(host.CarregaCenario(cenario));
  AbreAberto();
  Digita("33");
  // The offer goes straight to the yes/no prompt, with no card asked.
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_EQ(Titulo(), "ANTECIPAÇÃO DE RECEBIVEIS");
  EXPECT_TRUE(PainelTem("DATA  : 20/12/2026"));
  EXPECT_TRUE(PainelTem("VALOR : 125000"));
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:"));
  EXPECT_EQ(Requisicoes("EfetuarAntecipacao").size(), 1);
  EXPECT_TRUE(UltimoPdf().contains("ANTECIPACAO DE RECEBIVEIS"));
}

TEST_F(Pagamentos, PrepaidTopUpAndLoyaltyAreMadeAndCancelledFromTheScreen) {
  AbreAberto();
  const QString cartao = QString::fromLatin1(terminal_teste::kCartao);
  // prepaid top-up on the debit product
  Digita("35");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(cartao + "\r");
  ASSERT_TRUE(EsperaPrompt(2));
  // Product "2" is the debit product, sent as code "02".
  Digita("2");
  ASSERT_TRUE(EsperaPrompt(6));
  Digita("5000\r");
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Valor   : 50,00"));
  Digita("1");
  ResultadoImpresso();
  ASSERT_EQ(Requisicoes("SolicitaRecargaPrePago").size(), 1);
  EXPECT_EQ(Param(Requisicoes("SolicitaRecargaPrePago")[0], "p_codprod"), "02");
  EXPECT_TRUE(UltimoPdf().contains("SOLICITARECARGAPREPAGO"));
  // "208" is the journal type of the prepaid top-up.
  const int recarga = Registro("208");
  ASSERT_GT(recarga, 0);

  // loyalty redemption with the PIN
  Menu();
  Digita("37");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(cartao + "\r");
  ASSERT_TRUE(EsperaPrompt(2));
  Digita("1");
  ASSERT_TRUE(EsperaPrompt(6));
  Digita("700\r");
  // Prompt 3 takes the PIN.
  ASSERT_TRUE(EsperaPrompt(3));
  Digita(QString::fromLatin1(terminal_teste::kPin) + "\r");
  Responde("1");
  ResultadoImpresso();
  ASSERT_EQ(Requisicoes("ResgateFidelidade").size(), 1);
  // The request as the host recorded it shows the PIN as "***".
  EXPECT_EQ(Param(Requisicoes("ResgateFidelidade")[0], "p_senha"), "***");
  const int resgate = Registro("210");
  ASSERT_GT(resgate, 0);

  // both cancelled, each with its card and NSU
  Menu();
  // "44": the card first, then the NSU, then the confirmation.
  Cancela("4", recarga, cartao);
  Responde("1");
  ResultadoImpresso();
  ASSERT_EQ(Requisicoes("CancelaSolicitaRecargaPrePago").size(), 1);
  EXPECT_EQ(Param(Requisicoes("CancelaSolicitaRecargaPrePago")[0], "p_nsu_rederx"),
            CampoDiario(recarga, "NSU_REDE"));
  EXPECT_EQ(CampoDiario(recarga, "SITUACAO"), "C");
  Menu();
  // "46" cancels the loyalty redemption the same way.
  Cancela("6", resgate, cartao);
  Responde("1");
  ResultadoImpresso();
  ASSERT_EQ(Requisicoes("CancelaResgateFidelidade").size(), 1);
  EXPECT_EQ(Param(Requisicoes("CancelaResgateFidelidade")[0], "p_nsu_rederx"),
            CampoDiario(resgate, "NSU_REDE"));
  EXPECT_EQ(CampoDiario(resgate, "SITUACAO"), "C");
  EXPECT_TRUE(UltimoPdf().contains("CANCELARESGATEFIDELIDADE"));
}

TEST_F(Pagamentos, PhoneTopUpWithAMismatchAsksThePhoneAgainByItself) {
  AbreAberto();
  Digita("38");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
  // Prompt 14 lists the operators numbered from 00.
  ASSERT_TRUE(EsperaPrompt(14));
  EXPECT_TRUE(PainelTem("OPÇÃO OPERADORA"));
  EXPECT_TRUE(PainelTem(" 00   OPERADORA AZUL"));
  EXPECT_TRUE(PainelTem(" 01   OPERADORA VERDE"));
  // a number outside the list is said, the list shown again and the same
  // prompt armed
  Recusado("07\r", 14);
  // Exactly one message, naming the rejected number.
  EXPECT_EQ(perguntas, QStringList{QString::fromUtf8("Operadora inválida: 07")});
  EXPECT_TRUE(PainelTem(" 01   OPERADORA VERDE"));
  Digita("01\r");
  // Prompt 15 lists the chosen operator's values.
  ASSERT_TRUE(EsperaPrompt(15));
  EXPECT_TRUE(PainelTem("     00     10,00"));
  EXPECT_TRUE(PainelTem("     01     30,00"));
  // "05" is outside the two values and is refused.
  Recusado("05\r", 15);
  Digita("01\r");
  ASSERT_TRUE(EsperaPrompt(16));
  EXPECT_TRUE(PainelTem("Operadora: OPERADORA VERDE"));
  EXPECT_TRUE(PainelTem("Valor    : 30,00"));
  // a number of another length is said and not accepted
  for (const char *curto : {"119876\r", "119876543210\r"}) {
    perguntas.clear();
    Recusado(curto, 16);
    EXPECT_EQ(perguntas, QStringList{QString::fromUtf8(
                             "Fone inválido: digite o DDD e o número, com 10 ou 11 dígitos.")});
  }
  Digita("11987654321\r");
  // Prompt 17 asks for the number again to confirm it.
  ASSERT_TRUE(EsperaPrompt(17));
  Digita("11987654320\r");
  ASSERT_TRUE(EsperaTexto("ERRO: Fone Informado diferente do confirmado."));
  // While the error is shown, no command is armed.
  EXPECT_EQ(janela->g_tipo_comando, 0); // Enter posts nothing meanwhile
  // the timer brings the phone prompt back, the choices kept
  ASSERT_TRUE(EsperaPrompt(16));
  EXPECT_TRUE(PainelTem("Valor    : 30,00"));
  Digita("11987654321\r");
  ASSERT_TRUE(EsperaPrompt(17));
  Digita("11987654321\r");
  Responde("1");
  ResultadoImpresso();
  const auto cel = Requisicoes("RecargaCelularCredito");
  ASSERT_EQ(cel.size(), 1);
  // The first two digits go as the area code and the remaining nine as the number.
  EXPECT_EQ(Param(cel[0], "p_reccel_ddd"), "11");
  EXPECT_EQ(Param(cel[0], "p_reccel_celular"), "987654321");
  // "2030" is the product code the list gives for value option 01, worth "3000" cents.
  EXPECT_EQ(Param(cel[0], "p_reccel_codprod"), "2030");
  EXPECT_EQ(Param(cel[0], "p_valor"), "3000");
  EXPECT_TRUE(UltimoPdf().contains("RECARGACELULARCREDITO"));
}

TEST_F(Pagamentos, PhoneTopUpWithoutAnOperatorListSaysSo) {
  Abre(); // no opening, no list file
  Digita("38");
  // With no opening there is no list file, so the top-up stops before asking for a card.
  ASSERT_TRUE(Espera("ERRO: Tabela de Operadora Vazia."));
  EXPECT_TRUE(PainelTem("      PAGVIALISTARECCEL.CFG"));
  EXPECT_EQ(janela->g_tipo_comando, 0);
  // back to the financial menu by itself, which takes the next key again
  ASSERT_TRUE(QTest::qWaitFor([&] { return Titulo() == "OPERAÇÕES FINANCEIRAS"; }, 15000));
  // Key "8" on this menu is the same phone top-up, chosen again without leaving the menu.
  Digita("8");
  ASSERT_TRUE(Espera("ERRO: Tabela de Operadora Vazia."));
  // Neither attempt reached the host.
  EXPECT_TRUE(host.Requisicoes().isEmpty());
}

TEST_F(Pagamentos, SaleWithdrawalAndPersonalCreditAreCancelledAndUnknownNsusRefused) {
  AbreAberto();
  TfmPagviaTrans &s = *janela->ptPagviaTrans;
  const QString cartao = QString::fromLatin1(terminal_teste::kCartao);
  // the originals, through the catalogue (their own screens are the sales')
  ASSERT_EQ(s.VendaVista(cartao, "C", terminal_teste::kPin, "1200"), 0);
  const int venda = Registro("201");
  ASSERT_EQ(s.Saque(cartao, "D", terminal_teste::kPin, "2000"), 0);
  const int saque = Registro("207");
  ASSERT_EQ(s.CreditoPessoal(cartao, "C", terminal_teste::kPin, "3000"), 0);
  const int credito = Registro("303");
  ASSERT_TRUE(venda && saque && credito);

  struct TCaso {
    const char *item, *operacao, *titulo;
    int registro;
  };
  const TCaso casos[] = {{"1", "CancelaVenda", "CANCELAMENTO DE VENDA", venda},
                         {"3", "CancelaSaqueDebito", "CANCELAMENTO DE SAQUE", saque},
                         {"7", "CancelaCreditoPessoal", "CANCELA CREDITO PESSOAL", credito}};
  for (const TCaso &c : casos) {
    SCOPED_TRACE(c.operacao);
    Cancela(c.item, c.registro);
    ASSERT_TRUE(EsperaPrompt(9));
    EXPECT_EQ(Titulo(), QString::fromUtf8(c.titulo));
    Digita("1");
    ResultadoImpresso();
    const auto r = Requisicoes(c.operacao);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Param(r[0], "p_nsu_rederx"), CampoDiario(c.registro, "NSU_REDE"));
    EXPECT_EQ(CampoDiario(c.registro, "SITUACAO"), "C");
    Menu();
  }
  // The number of requests after the three cancellations, before any refused attempt.
  const int pedidos = host.Requisicoes().size();
  // an NSU the journal does not hold
  Digita("41");
  ASSERT_TRUE(EsperaPrompt(12));
  // An NSU missing from the journal is refused on screen.
  Digita("987654\r");
  ASSERT_TRUE(EsperaTexto("Erro: Transação não localizada."));
  // the sale again
  Menu();
  Cancela("1", venda);
  ASSERT_TRUE(EsperaTexto("Erro: Transação já cancelada."));
  // the withdrawal's NSU in the sale cancellation
  ASSERT_EQ(s.Saque(cartao, "D", terminal_teste::kPin, "100"), 0);
  const int outro = Registro("207");
  const int antes = host.Requisicoes().size();
  Menu();
  // A withdrawal's NSU typed into the sale cancellation is refused because of its transaction
  // type.
  Cancela("1", outro);
  ASSERT_TRUE(EsperaTexto("Erro: " + TfmPagviaBaseTrans::kTextoTipoTransInvalido));
  EXPECT_EQ(host.Requisicoes().size(), antes);
  // Only the new withdrawal reached the host, so none of the three refusals sent a request.
  EXPECT_EQ(antes, pedidos + 1);
}

TEST_F(Pagamentos, UnansweredPaymentAndTopUpAreUndoneBeforeTheNextOperationThatUndoesFirst) {
  AbreAberto();
  // a payment the host books and never answers
  Digita("32");
  ASSERT_TRUE(EsperaPrompt(10));
  Digita("778899\r");
  ASSERT_TRUE(EsperaPrompt(6));
  // An amount that the simulated host books but never answers, which leaves the payment pending.
  Digita(QString::fromLatin1(terminal_teste::kValorSemResposta) + "\r");
  Responde("1");
  ASSERT_TRUE(EsperaTexto("Erro: "));
  const int pagamento = Registro("204");
  ASSERT_GT(pagamento, 0);
  // "P" marks the payment as pending.
  EXPECT_EQ(CampoDiario(pagamento, "SITUACAO"), "P");
  // Nothing is undone yet, since the error itself does not undo.
  EXPECT_TRUE(Requisicoes("DesfazPagamentoConta").isEmpty());

  // a prepaid top-up does not undo first: it goes, and is itself unanswered
  Menu();
  Digita("35");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
  // the card query undoes first: the payment is undone by its NSU
  ASSERT_TRUE(EsperaPrompt(6));
  const auto desfazPag = Requisicoes("DesfazPagamentoConta");
  ASSERT_EQ(desfazPag.size(), 1);
  // The undo carries the terminal NSU (p_nsu_rx) of the pending payment.
  EXPECT_EQ(Param(desfazPag[0], "p_nsu_rx"), CampoDiario(pagamento, "NSU"));
  EXPECT_NE(CampoDiario(pagamento, "SITUACAO"), "P");
  Digita(QString::fromLatin1(terminal_teste::kValorSemResposta) + "\r");
  Responde("1");
  ASSERT_TRUE(EsperaTexto("Erro: "));
  const int recarga = Registro("208");
  ASSERT_GT(recarga, 0);
  // The unanswered top-up is left pending in its turn.
  EXPECT_EQ(CampoDiario(recarga, "SITUACAO"), "P");

  // the next payment undoes the top-up before anything else
  Menu();
  Digita("32");
  ASSERT_TRUE(EsperaPrompt(10));
  Digita("778899\r");
  ASSERT_TRUE(EsperaPrompt(6));
  Digita("15000\r");
  Responde("1");
  ResultadoImpresso();
  const auto desfazRec = Requisicoes("DesfazSolicitaRecargaPrePago");
  ASSERT_EQ(desfazRec.size(), 1);
  // The next payment first undoes the top-up by its terminal NSU.
  EXPECT_EQ(Param(desfazRec[0], "p_nsu_rx"), CampoDiario(recarga, "NSU"));
  QStringList ordem;
  for (const TRequisicaoHost &q : host.Requisicoes())
    ordem << q.operacao;
  // The undo is sent before the new payment.
  EXPECT_LT(ordem.lastIndexOf("DesfazSolicitaRecargaPrePago"), ordem.lastIndexOf("PagamentoConta"));
  // Two payment requests: the unanswered one and this accepted one.
  EXPECT_EQ(Requisicoes("PagamentoConta").size(), 2);
  EXPECT_EQ(Requisicoes("PagamentoConta").last().resultado, 0);
}

TEST_F(Pagamentos, APhoneTopUpOfAProductKindTheCatalogueDoesNotKnowIsRefusedOnScreen) {
  QJsonObject cenario = terminal_teste::Cenario();
  QJsonArray cartoes = cenario["cartoes"].toArray();
  // A card whose only product is of operation type "P" with network code "09", which the phone
  // top-up does not accept.
  cartoes.append(QJsonObject{{"numero", "6035740000000078"},
                             {"senha", ""},
                             {"cvc", ""},
                             {"saldo", 900000},
                             {"produtos", QJsonArray{QJsonObject{{"cod_rede", "09"},
                                                                 {"nome_produto", "PONTOS"},
                                                                 {"tipo_oper", "P"},
                                                                 {"ver_senha", "0"},
                                                                 {"ver_cvc", "0"}}}}});
  cenario["cartoes"] = cartoes;
  ASSERT_TRUE(host.CarregaCenario(cenario));
  AbreAberto();
  Digita("38");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita("6035740000000078\r");
  ASSERT_TRUE(EsperaPrompt(14));
  Digita("00\r");
  ASSERT_TRUE(EsperaPrompt(15));
  Digita("00\r");
  ASSERT_TRUE(EsperaPrompt(16));
  Digita("1133334444\r");
  ASSERT_TRUE(EsperaPrompt(17));
  Digita("1133334444\r");
  Responde("1");
  // The refusal comes after confirmation and uses the catalogue's invalid-operation-type text.
  ASSERT_TRUE(EsperaTexto("Erro: " + TfmPagviaBaseTrans::kTextoTipoOperInvalido));
  // No phone top-up request of any kind reached the host.
  for (const TRequisicaoHost &q : host.Requisicoes())
    EXPECT_FALSE(q.operacao.startsWith("RecargaCelular")) << q.operacao.toStdString();
}

TEST_F(Pagamentos, APhoneMismatchLeftForTheMenuDoesNotComeBack) {
  AbreAberto();
  Digita("38");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
  ASSERT_TRUE(EsperaPrompt(14));
  Digita("00\r");
  ASSERT_TRUE(EsperaPrompt(15));
  Digita("00\r");
  ASSERT_TRUE(EsperaPrompt(16));
  Digita("11987654321\r");
  ASSERT_TRUE(EsperaPrompt(17));
  Digita("11987654320\r");
  ASSERT_TRUE(EsperaTexto("ERRO: Fone Informado diferente do confirmado."));
  // A positive g_tempo_msg_recargacel means the timed return to the phone prompt is pending.
  EXPECT_GT(janela->g_tempo_msg_recargacel, 0);
  // F1: the main menu, and the timed return to the phone prompt is off
  Menu();
  // F1 sets g_tempo_msg_recargacel to zero, so the phone prompt does not come back over the menu.
  EXPECT_EQ(janela->g_tempo_msg_recargacel, 0);
  EXPECT_TRUE(janela->g_selmenu);
}
