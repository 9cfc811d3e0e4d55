// The fleet sale dialog on the offscreen platform, driven by keys as the
// operator would, its questions answered by the test.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "fleet/TfmPagviaVendaFrota.h"

namespace {

// Card data for most tests: credit operation "C", two groups, the first limited to two products by
// its totprod.
TRemListaDadosCartao ProdutoFrota() {
  TRemListaDadosCartao p;
  p.cod_rede = "10";
  p.nome_produto = "FROTA COMBUSTIVEL";
  p.tipo_oper = "C";
  p.frota_cartao = 1;
  p.frota_qtdgrp = 2;
  // totprod says 2: the third product of the first group is not offered
  p.ListaGrpProdutoFrota = {
      {"01",
       "COMBUSTÍVEIS",
       "2",
       {{"0005", "GASOLINA COMUM"}, {"0006", "DIESEL S10"}, {"0007", "ETANOL"}}},
      {"02", "SERVIÇOS", "1", {{"0101", "LAVAGEM"}}},
  };
  return p;
}

// Answers the dialog's boxes: by text when the test set an answer, otherwise No.
struct Caixas {
  // Texts of the boxes shown, in the order they came.
  QStringList vistas;
  // Answer per box text; a text not listed here is answered IDNO.
  QHash<QString, int> respostas;
  Caixas() {
    // From here every box the dialog raises is answered by this object instead of waiting for the
    // operator.
    TfmApl::DefineRespostaCaixa([this](const QString &texto, const QString &, int) {
      vistas << texto;
      return respostas.value(texto, IDNO);
    });
  }
  // Removing the hook on destruction keeps later boxes from reaching a lambda that captured this
  // object.
  ~Caixas() { TfmApl::DefineRespostaCaixa({}); }
};

const QString kNovoProduto = QStringLiteral("Deseja lançar novo produto ?");
const QString kFinalizar = QStringLiteral("Deseja Finalizar a Venda ?");
const QString kInterromper = QStringLiteral("Deseja interromper a Venda?");

struct Dialogo {
  TfmPagviaVendaFrota fm;
  explicit Dialogo(const PastaTemp &pasta, const QString &cartao = "6009123412341234",
                   const TRemListaDadosCartao &produto = ProdutoFrota())
      : fm(pasta.Caminho()) {
    // Card and products are set before show, so the information pane and group list are filled
    // when the dialog appears.
    fm.SetDadosForm(nullptr, cartao, produto);
    fm.show();
  }
  void Veiculo(const QString &placa, const QString &km) {
    QTest::keyClicks(fm.edPlaca, placa);
    QTest::keyClicks(fm.edHodometro, km);
  }
  // Chooses a product, types quantity and price, presses "&Confirma".
  void Item(int grupo, int produto, const char *qtd, const char *preco) {
    fm.cbGrupo->setCurrentIndex(grupo);
    fm.cbProduto->setCurrentIndex(produto);
    QTest::keyClicks(fm.edCombQtd, qtd);
    // A null price keeps whatever price the dialog offered for the product.
    if (preco) {
      // A remembered price may already be there. Backspace removes digits until none are left, and
      // the loop stops at 0,000 because a field emptied this way shows 0,000 rather than "".
      while (!fm.edCombValor->text().isEmpty() && fm.edCombValor->text() != "0,000")
        QTest::keyClick(fm.edCombValor, Qt::Key_Backspace);
      QTest::keyClicks(fm.edCombValor, preco);
    }
    // A failed ASSERT here returns only from this helper; the test itself goes on.
    ASSERT_TRUE(fm.btInserirLista->isEnabled());
    // Space on the focused button clicks it, as the operator would.
    QTest::keyClick(fm.btInserirLista, Qt::Key_Space);
  }
  // Row and column count from zero; the cell must already exist.
  QString Celula(int linha, int coluna) const { return fm.dbgLista->item(linha, coluna)->text(); }
};

} // namespace

TEST(VendaFrotaDialogo, QuantityAndPriceAreTypedInThousandths) {
  PastaTemp pasta;
  Dialogo d(pasta);
  QStringList vistos;
  for (const char *tecla : {"4", "5", "9", "9"}) {
    QTest::keyClicks(d.fm.edCombValor, tecla);
    vistos << d.fm.edCombValor->text();
  }
  EXPECT_EQ(vistos, QStringList({"0,004", "0,045", "0,459", "4,599"}));
  // After each reformat the cursor sits at the end of "4,599", at position 5.
  EXPECT_EQ(d.fm.edCombValor->cursorPosition(), 5);

  QTest::keyClicks(d.fm.edCombQtd, "5");
  EXPECT_EQ(d.fm.edCombQtd->text(), "0,005");
  // 5 x 4599 = 22995 millionths, which gives 0,0230 and then 0,02.
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "0,02"); // 0,005 x 4,599 = 0,022995
  QTest::keyClick(d.fm.edCombQtd, Qt::Key_Backspace);
  EXPECT_EQ(d.fm.edCombQtd->text(), "0,000");

  // letters, signs and separators are swallowed, with a word why
  QTest::keyClicks(d.fm.edCombQtd, "a-,.");
  EXPECT_EQ(d.fm.edCombQtd->text(), "0,000");
  EXPECT_EQ(d.fm.lbAviso->text(), "Quantidade: somente dígitos.");

  // past the field's maximum a digit is refused, what was typed stays
  QTest::keyClicks(d.fm.edCombQtd, "999999999");
  EXPECT_EQ(d.fm.edCombQtd->text(), "99999,999");
  EXPECT_EQ(d.fm.lbAviso->text(), "Quantidade: no máximo 99999,999.");
  QTest::keyClicks(d.fm.edCombValor, "99999999");
  // The price already held 4599. Three more nines make 45999999, and the fourth and later nines
  // are refused.
  EXPECT_EQ(d.fm.edCombValor->text(), "45.999,999");
  QTest::keyClicks(d.fm.edCombValor, "9");
  EXPECT_EQ(d.fm.edCombValor->text(), "45.999,999");
  EXPECT_EQ(d.fm.lbAviso->text(), "Valor unitário: no máximo 99.999,999.");
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "4.599.999.854,00");

  // a paste by the mouse does not get past the key handling
  d.fm.edCombQtd->setFocus();
  // insert changes the text without a key event, so only the textEdited signal sent next lets the
  // field restore its own text.
  d.fm.edCombQtd->insert("12"); // what a paste does (no textEdited from insert)
  emit d.fm.edCombQtd->textEdited(d.fm.edCombQtd->text());
  EXPECT_EQ(d.fm.edCombQtd->text(), "99999,999");
}

TEST(VendaFrotaDialogo, EnterMovesOnOnlyFromAFieldThatWasTypedIn) {
  PastaTemp pasta;
  Caixas caixas;
  Dialogo d(pasta);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d.fm));
  // the item total counts an empty field as zero
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "0,00");
  d.fm.edCombQtd->setFocus();
  // An empty quantity keeps focus on Enter.
  QTest::keyClick(d.fm.edCombQtd, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.fm.edCombQtd);
  QTest::keyClicks(d.fm.edCombQtd, "1");
  QTest::keyClick(d.fm.edCombQtd, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.fm.edCombValor);
  // The price is still empty and counts as zero, so 0,001 x 0 stays 0,00.
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "0,00");
  // on the plate, Enter moves on as in every form
  d.fm.edPlaca->setFocus();
  QTest::keyClick(d.fm.edPlaca, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.fm.edHodometro);

  // and on a button too: "&Confirma" ready, Enter adds nothing and moves on
  d.Veiculo("ABC1234", "10");
  d.fm.cbProduto->setCurrentIndex(0);
  // The quantity still holds 0,001 from above; 1 x 4950 = 4950 millionths, which rounds to 0,01.
  QTest::keyClicks(d.fm.edCombValor, "4950");
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "0,01"); // 0,001 x 4,950 = 0,00495
  ASSERT_TRUE(d.fm.btInserirLista->isEnabled());
  d.fm.btInserirLista->setFocus();
  // Enter on the enabled button moves focus without clicking: no item is added and no box is
  // shown.
  QTest::keyClick(d.fm.btInserirLista, Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), d.fm.btInserirLista);
  EXPECT_EQ(d.fm.edNroItens->text(), "0");
  EXPECT_TRUE(caixas.vistas.isEmpty());
}

TEST(VendaFrotaDialogo, ASaleOfTwoItemsGivesTheVehicleDataTotalAndRemembersThePrices) {
  PastaTemp pasta;
  Caixas caixas;
  // Yes to another product keeps the dialog open after the first item.
  caixas.respostas[kNovoProduto] = IDYES;
  QString esperadoArquivo;
  {
    Dialogo d(pasta);
    QSignalSpy fim(&d.fm, &QDialog::finished);
    EXPECT_FALSE(d.fm.btInserirLista->isEnabled());
    EXPECT_FALSE(d.fm.btFinalizarVenda->isEnabled());
    // Lowercase letters in the plate are turned to uppercase.
    d.Veiculo("abc1d23", "154300");
    EXPECT_EQ(d.fm.edPlaca->text(), "ABC1D23");

    d.Item(0, 0, "45000", "5990");
    EXPECT_EQ(caixas.vistas, QStringList({kNovoProduto}));
    EXPECT_EQ(d.fm.edNroItens->text(), "1");
    EXPECT_EQ(d.fm.edValorTotal->text(), "269,55");
    EXPECT_EQ(d.fm.edCombQtd->text(), ""); // cleared for the next item
    EXPECT_EQ(d.fm.edCombValorTotal->text(), "0,00");
    EXPECT_FALSE(d.fm.btInserirLista->isEnabled());
    EXPECT_TRUE(d.fm.btFinalizarVenda->isEnabled());
    EXPECT_EQ(fim.count(), 0);

    // From now on the new-product question is answered No, and the second item then closes the
    // dialog as accepted.
    caixas.respostas[kNovoProduto] = IDNO;
    d.Item(1, 0, "1001", "4599");
    ASSERT_EQ(fim.count(), 1);
    EXPECT_EQ(fim.at(0).at(0).toInt(), int(QDialog::Accepted));

    ASSERT_EQ(d.fm.dbgLista->rowCount(), 2);
    EXPECT_EQ(d.Celula(0, 0), "GASOLINA COMUM");
    EXPECT_EQ(d.Celula(0, 1), "45,000");
    EXPECT_EQ(d.Celula(0, 2), "5,990");
    EXPECT_EQ(d.Celula(1, 0), "LAVAGEM");
    EXPECT_EQ(d.Celula(1, 1), "1,001");
    // 26955 + 460 = 27415 centavos.
    EXPECT_EQ(d.fm.edValorTotal->text(), "274,15");

    const TResultadoVendaFrota r = d.fm.Resultado();
    EXPECT_TRUE(r.confirmada);
    EXPECT_EQ(r.placa, "ABC1D23");
    EXPECT_EQ(r.hodometro, "154300");
    // The total goes as a plain count of centavos, with no separators.
    EXPECT_EQ(r.valorTotal, "27415");
    EXPECT_EQ(r.valorCentavos, 27415);
    // no registration: "MA" then the first "DP"; 1,001 goes as 00001001
    EXPECT_EQ(r.dadosVeiculo,
              "PLABC1D23KM154300MADP010005000450000000005990DP020101000010010000004599");
    QString placa, km, total, dados;
    // GetDadosForm fills its four references with the same values Resultado holds.
    d.fm.GetDadosForm(placa, km, total, dados);
    EXPECT_EQ(QStringList({placa, km, total, dados}),
              QStringList({r.placa, r.hodometro, r.valorTotal, r.dadosVeiculo}));
  }

  auto linha = [](int n, const char *campo, const char *valor) {
    return QByteArray::number(n).rightJustified(5, '0') + QByteArray(campo).leftJustified(50, ' ') +
           valor + "\r\n";
  };
  // VALORUN drops the trailing zero (5,99), while VALORSTR keeps the field's text, 5,990.
  EXPECT_EQ(pasta.Le("PAGVIACFGVALOR.TXT"),
            linha(1, "CODGRP", "01") + linha(1, "CODIGO", "0005") + linha(1, "VALORUN", "5,99") +
                linha(1, "VALORSTR", "5,990") + linha(2, "CODGRP", "02") +
                linha(2, "CODIGO", "0101") + linha(2, "VALORUN", "4,599") +
                linha(2, "VALORSTR", "4,599"));

  // the next sale, as after a restart, offers the prices again
  Dialogo d(pasta);
  d.fm.cbProduto->setCurrentIndex(0);
  EXPECT_EQ(d.fm.edCombValor->text(), "5,990");
  d.fm.cbProduto->setCurrentIndex(1); // never sold: nothing offered
  EXPECT_EQ(d.fm.edCombValor->text(), "");
  d.fm.cbGrupo->setCurrentIndex(1);
  d.fm.cbProduto->setCurrentIndex(0);
  EXPECT_EQ(d.fm.edCombValor->text(), "4,599");
  QTest::keyClicks(d.fm.edCombQtd, "2000");
  // 2000 x 4599 = 9198000 millionths = 9,198, which rounds to 9,20.
  EXPECT_EQ(d.fm.edCombValorTotal->text(), "9,20");
}

TEST(VendaFrotaDialogo, InformationPaneAndTheGroupsOffered) {
  PastaTemp pasta;
  {
    Dialogo d(pasta);
    EXPECT_EQ(d.fm.windowTitle(), "VENDA FROTA");
    EXPECT_EQ(d.fm.edInfo->toPlainText(), "Produto : FROTA COMBUSTIVEL\n"
                                          "Operação: CRÉDITO\n"
                                          "Cartão  : 6009 1234 1234 1234");
    ASSERT_EQ(d.fm.cbGrupo->count(), 2);
    EXPECT_EQ(d.fm.cbGrupo->currentText(), "COMBUSTÍVEIS");
    ASSERT_EQ(d.fm.cbProduto->count(), 2); // totprod 2 of 3
    EXPECT_EQ(d.fm.cbProduto->itemText(1), "DIESEL S10");
    EXPECT_EQ(d.fm.cbProduto->currentIndex(), -1); // the operator chooses
    d.fm.cbGrupo->setCurrentIndex(1);
    ASSERT_EQ(d.fm.cbProduto->count(), 1);
    EXPECT_EQ(d.fm.cbProduto->itemText(0), "LAVAGEM");
  }
  {
    TRemListaDadosCartao p = ProdutoFrota();
    // An operation code the pane does not name is shown as it came.
    p.tipo_oper = "X";
    p.frota_qtdgrp = 5; // more than the host sent: only what is there
    p.ListaGrpProdutoFrota[1].totprod = "muitos";
    // A 19-digit card gives no grouped text, so the card line ends empty.
    Dialogo d(pasta, "6009123412341234567", p);
    EXPECT_EQ(d.fm.edInfo->toPlainText(), "Produto : FROTA COMBUSTIVEL\n"
                                          "Operação: X\n"
                                          "Cartão  : ");
    EXPECT_EQ(d.fm.cbGrupo->count(), 2);
    d.fm.cbGrupo->setCurrentIndex(1);
    EXPECT_EQ(d.fm.cbProduto->count(), 0); // a count that is not a number lists nothing
  }
  {
    // an empty list: nothing can be confirmed, the sale can only be stopped
    TRemListaDadosCartao p = ProdutoFrota();
    p.frota_qtdgrp = 0;
    p.ListaGrpProdutoFrota.clear();
    // A four-digit card is shown as it is.
    Dialogo d(pasta, "6009", p);
    EXPECT_TRUE(d.fm.edInfo->toPlainText().endsWith("Cartão  : 6009"));
    d.Veiculo("ABC1234", "1");
    QTest::keyClicks(d.fm.edCombQtd, "1000");
    QTest::keyClicks(d.fm.edCombValor, "1000");
    EXPECT_EQ(d.fm.cbProduto->count(), 0);
    EXPECT_FALSE(d.fm.btInserirLista->isEnabled());
    EXPECT_FALSE(d.fm.btFinalizarVenda->isEnabled());
  }
}

TEST(VendaFrotaDialogo, VehicleFieldsAreCheckedAndKeepWhatWasTyped) {
  PastaTemp pasta;
  Caixas caixas;
  Dialogo d(pasta);
  QSignalSpy fim(&d.fm, &QDialog::finished);

  // refused keys leave the field as it was and say why
  QTest::keyClicks(d.fm.edPlaca, "ab-");
  // Letters become uppercase and '-' is refused, with a message saying why.
  EXPECT_EQ(d.fm.edPlaca->text(), "AB");
  EXPECT_EQ(d.fm.lbAviso->text(), "Placa: somente letras e dígitos, até 7 caracteres.");
  // After AB only C, 1, 2, D and 3 fit within 7 characters; 4 and x are refused.
  QTest::keyClicks(d.fm.edPlaca, "c12d34x");
  EXPECT_EQ(d.fm.edPlaca->text(), "ABC12D3");
  QTest::keyClicks(d.fm.edHodometro, "12a");
  EXPECT_EQ(d.fm.edHodometro->text(), "12");
  EXPECT_EQ(d.fm.lbAviso->text(), "Hodômetro: somente dígitos, até 11.");
  QTest::keyClicks(d.fm.edHodometro, "3456789012345");
  // The odometer keeps the first 11 digits and refuses the rest.
  EXPECT_EQ(d.fm.edHodometro->text(), "12345678901");
  QTest::keyClicks(d.fm.edMatricula, "1234567890123456789012x");
  EXPECT_EQ(d.fm.edMatricula->text(), "12345678901234567890");
  EXPECT_EQ(d.fm.lbAviso->text(), "Matricula: somente dígitos, até 20.");

  // a plate that fits neither mask: the item is in, the sale does not close
  d.Item(0, 0, "1000", "5000");
  EXPECT_EQ(caixas.vistas,
            QStringList({kNovoProduto, "Erro na formatação(XXX9999,XXX9X99) da placa: ABC12D3"}));
  EXPECT_EQ(fim.count(), 0);
  EXPECT_TRUE(d.fm.isVisible());
  EXPECT_EQ(d.fm.edPlaca->text(), "ABC12D3");
  EXPECT_EQ(d.fm.edHodometro->text(), "12345678901");

  // an emptied odometer is asked for before the sale can end
  caixas.vistas.clear();
  d.fm.edPlaca->clear();
  // ABC is accepted as a plate, as in PlacaValida.
  QTest::keyClicks(d.fm.edPlaca, "ABC");
  d.fm.edHodometro->clear();
  ASSERT_TRUE(d.fm.btFinalizarVenda->isEnabled());
  // With the odometer empty, finishing only asks for it.
  QTest::keyClick(d.fm.btFinalizarVenda, Qt::Key_Space);
  EXPECT_EQ(caixas.vistas, QStringList({"Informe o hodômetro do veículo."}));
  EXPECT_EQ(fim.count(), 0);

  // "No" to finishing keeps the dialog; "Yes" ends the sale
  QTest::keyClicks(d.fm.edHodometro, "777");
  caixas.vistas.clear();
  // The finishing box is not answered, so it gets No and the dialog stays open.
  QTest::keyClick(d.fm.btFinalizarVenda, Qt::Key_Space);
  EXPECT_EQ(caixas.vistas, QStringList({kFinalizar}));
  EXPECT_EQ(fim.count(), 0);
  caixas.respostas[kFinalizar] = IDYES;
  QTest::keyClick(d.fm.btFinalizarVenda, Qt::Key_Space);
  ASSERT_EQ(fim.count(), 1);
  const TResultadoVendaFrota r = d.fm.Resultado();
  EXPECT_TRUE(r.confirmada);
  // The registration typed earlier follows "MA". 1000 x 5000 = 5,000000, which is 500 centavos.
  EXPECT_EQ(r.dadosVeiculo, "PLABCKM777MA12345678901234567890DP010005000010000000005000");
  EXPECT_EQ(r.valorTotal, "500");
}

TEST(VendaFrotaDialogo, ASaleThatRoundsToNothingIsNotConfirmed) {
  PastaTemp pasta;
  Caixas caixas;
  Dialogo d(pasta);
  QSignalSpy fim(&d.fm, &QDialog::finished);
  d.Veiculo("ABC1234", "10");
  // 1 x 1 = 1 millionth, which rounds to zero centavos.
  d.Item(0, 0, "1", "1"); // 0,001 x 0,001
  EXPECT_EQ(caixas.vistas,
            QStringList({kNovoProduto, "O valor total da venda deve ser maior que zero."}));
  EXPECT_EQ(fim.count(), 0);
  EXPECT_FALSE(d.fm.Resultado().confirmada);
}

TEST(VendaFrotaDialogo, EscapeAsksBeforeTheSaleIsDropped) {
  PastaTemp pasta;
  Caixas caixas;
  Dialogo d(pasta);
  QSignalSpy fim(&d.fm, &QDialog::finished);
  d.Veiculo("ABC1234", "10");
  // Escape from any field asks first; answered No, the dialog keeps what was typed.
  QTest::keyClick(d.fm.edCombQtd, Qt::Key_Escape);
  EXPECT_EQ(caixas.vistas, QStringList({kInterromper}));
  EXPECT_TRUE(d.fm.isVisible());
  EXPECT_EQ(fim.count(), 0);
  EXPECT_EQ(d.fm.edPlaca->text(), "ABC1234");

  caixas.respostas[kInterromper] = IDYES;
  // Yes rejects the dialog, so the result is not confirmed and carries no vehicle data.
  QTest::keyClick(d.fm.edPlaca, Qt::Key_Escape);
  ASSERT_EQ(fim.count(), 1);
  EXPECT_EQ(fim.at(0).at(0).toInt(), int(QDialog::Rejected));
  EXPECT_FALSE(d.fm.Resultado().confirmada);
  EXPECT_EQ(d.fm.Resultado().dadosVeiculo, "");
}

TEST(VendaFrotaDialogo, TheCallRunsTheDialogModallyAndReturnsItsValues) {
  PastaTemp pasta;
  Caixas caixas;
  QWidget janela;
  janela.setGeometry(100, 80, 400, 300);
  janela.show();
  QPoint posicao;
  // Once the modal loop runs, the dialog is the active modal widget: the test
  // types into it from there.
  QTimer::singleShot(0, [&] {
    auto *fm = qobject_cast<TfmPagviaVendaFrota *>(QApplication::activeModalWidget());
    ASSERT_NE(fm, nullptr);
    // The dialog's position is measured from the top-left of the parent's frame.
    posicao = fm->pos() - janela.frameGeometry().topLeft();
    QTest::keyClicks(fm->edPlaca, "XYZ9A87");
    QTest::keyClicks(fm->edHodometro, "5");
    // Index 1 of the first group is code 0006.
    fm->cbProduto->setCurrentIndex(1);
    // 30500 thousandths is 30,5. With no answer set, the new-product box gets No and the sale
    // closes.
    QTest::keyClicks(fm->edCombQtd, "30500");
    QTest::keyClicks(fm->edCombValor, "6109");
    QTest::keyClick(fm->btInserirLista, Qt::Key_Space);
  });
  const TResultadoVendaFrota r =
      ExecutaVendaFrota(&janela, pasta.Caminho(), "6009123412341234", ProdutoFrota());
  // The dialog is placed at a fixed offset of (6, 20) from the parent window's frame.
  EXPECT_EQ(posicao, QPoint(6, 20));
  EXPECT_TRUE(r.confirmada);
  EXPECT_EQ(r.placa, "XYZ9A87");
  EXPECT_EQ(r.valorTotal, "18632"); // 30,5 x 6,109 = 186,3245
  // The item goes as DP, 01, 0006, 00030500 and 0000006109.
  EXPECT_EQ(r.dadosVeiculo, "PLXYZ9A87KM5MADP010006000305000000006109");
}
