// The debts grid and the password dialog, on the offscreen platform.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "app/TfmPagviaPedeSenha.h"
#include "app/TfmPagviaServListaDividas.h"

namespace {

// Shows a dialog the way its caller does (modal) without blocking the test,
// and reports the result it closed with.
template <class T> struct Aberto {
  // Turns null once the dialog is deleted, which the password tests use to see that closing frees
  // it.
  QPointer<T> dlg;
  // Records every finished signal together with its result code.
  QSignalSpy fim;
  // open() shows the dialog modal and returns at once, so the test can drive it. Waiting for
  // exposure makes sure that key and click events reach a visible window.
  explicit Aberto(T *d) : dlg(d), fim(d, &QDialog::finished) {
    d->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
  }
  // Gives -1 while the dialog has not finished, else the code of its first finish, such as
  // QDialog::Accepted.
  int Resultado() const { return fim.isEmpty() ? -1 : fim.first().first().toInt(); }
};

// Builds a debt whose fields all carry n, so each row can be told apart. Divida("1") gives card
// 60110000000001, dates 01/01/2023 and 10/01/2023, and total 11,71. The dates are valid only for a
// one-digit n.
TRemListaDividas Divida(const QString &n) {
  TRemListaDividas d;
  d.cartao = "6011000000000" + n;
  d.id_produto = "P" + n;
  d.nome = "PRODUTO " + n;
  d.id_transacao = "T" + n;
  d.id_fatura = "F" + n;
  d.tipo = "PARCELA";
  d.datalan = "01/0" + n + "/2023";
  d.dataven = "10/0" + n + "/2023";
  d.valor = n + "0,00";
  d.juros = "1,5" + n;
  d.multa = "0,2" + n;
  d.desconto = "0,0" + n;
  d.total = n + "1,7" + n;
  return d;
}

// Reads the display text of row r across every column of the grid's model.
QStringList Linha(QTableView *g, int r) {
  QStringList l;
  for (int c = 0; c < g->model()->columnCount(); ++c)
    l << g->model()->index(r, c).data().toString();
  return l;
}

class Dividas : public ::testing::Test {
protected:
  PastaTemp pasta;
  // Each test gets a dialog on its own temporary folder, and TearDown deletes it.
  TfmPagviaServListaDividas *dlg = new TfmPagviaServListaDividas(pasta.Caminho());
  void TearDown() override { delete dlg; }
};

TEST_F(Dividas, ColunasTitulosLargurasEAlinhamento) {
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Lista de Dívidas pelo CPF"));
  QAbstractItemModel *m = dlg->Grid->model();
  QStringList titulos;
  for (int c = 0; c < m->columnCount(); ++c)
    titulos << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, (QStringList{"CARTAO", "TIPO", "PRODUTO", "DATA LANCTO", "DATA VENCTO",
                                  "VALOR", "JUROS", "MULTA", "DESCONTO", "TOTAL"}));
  // Widths are checked only for these columns, as pairs of column and pixels.
  const QList<QPair<int, int>> larguras = {{1, 104}, {5, 127}, {6, 77}, {7, 84}, {9, 104}};
  for (const auto &[coluna, largura] : larguras)
    EXPECT_EQ(dlg->Grid->columnWidth(coluna), largura) << coluna;

  // One row is loaded so that cell alignments can be read from row 0.
  dlg->SetDados("12345678901", {Divida("1")});
  auto alinhamento = [&](int c) {
    // The mask drops the vertical bits, so only the horizontal alignment is compared.
    return m->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  auto alinhamentoTitulo = [&](int c) {
    return m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  for (int c : {0, 1, 2})
    EXPECT_EQ(alinhamento(c), Qt::AlignLeft) << c;
  for (int c : {3, 4})
    EXPECT_EQ(alinhamento(c), Qt::AlignHCenter) << c;
  // Money columns are right aligned in both the cells and the headers.
  for (int c : {5, 6, 7, 8, 9}) {
    EXPECT_EQ(alinhamento(c), Qt::AlignRight) << c;
    EXPECT_EQ(alinhamentoTitulo(c), Qt::AlignRight) << c;
  }
  EXPECT_EQ(dlg->Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(dlg->Grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(Dividas, DividasNaOrdemRecebidaComoOHostMandou) {
  TRemListaDividas longa = Divida("3");
  // Thirty characters, of which the grid shows only the first 25.
  longa.nome = QString(30, 'N'); // the field keeps 25
  dlg->SetDados("12345678901", {Divida("1"), Divida("2"), longa});
  Aberto<TfmPagviaServListaDividas> a(dlg);

  EXPECT_EQ(dlg->pnGrid->text(), QStringLiteral("CPF: 12345678901"));
  ASSERT_EQ(dlg->Grid->model()->rowCount(), 3);
  EXPECT_EQ(Linha(dlg->Grid, 0),
            (QStringList{"60110000000001", "PARCELA", "PRODUTO 1", "01/01/2023", "10/01/2023",
                         "10,00", "1,51", "0,21", "0,01", "11,71"}));
  EXPECT_EQ(Linha(dlg->Grid, 1).first(), "60110000000002");
  EXPECT_EQ(Linha(dlg->Grid, 2).value(2), QString(25, 'N'));
  // The identifiers are kept with the row, not shown.
  dlg->mdGrid.SetRecNo(2);
  EXPECT_EQ(dlg->mdGrid.FieldByName("ID_TRANSACAO").AsString(), "T2");
  EXPECT_EQ(dlg->mdGrid.FieldByName("ID_PRODUTO").AsString(), "P2");

  // Print is enabled when there are rows, and clicking it accepts the dialog.
  EXPECT_TRUE(dlg->btImprimir->isEnabled());
  dlg->btImprimir->click();
  EXPECT_EQ(a.Resultado(), QDialog::Accepted);
}

TEST_F(Dividas, ListaVaziaSoFecha) {
  struct Caso {
    const char *nome;
    std::function<void(TfmPagviaServListaDividas *)> fecha;
  };
  const QList<Caso> casos = {
      {"Fechar", [](TfmPagviaServListaDividas *d) { d->btFechar->click(); }},
      {"Escape", [](TfmPagviaServListaDividas *d) { QTest::keyClick(d->Grid, Qt::Key_Escape); }},
      {"janela fechada", [](TfmPagviaServListaDividas *d) { d->close(); }},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh dialog is made for each case, since each case closes it.
    auto *d = new TfmPagviaServListaDividas(pasta.Caminho());
    d->SetDados("98765432100", {});
    Aberto<TfmPagviaServListaDividas> a(d);
    EXPECT_EQ(d->pnGrid->text(), QStringLiteral("CPF: 98765432100"));
    EXPECT_EQ(d->Grid->model()->rowCount(), 0);
    // With no rows there is nothing to print, so closing is the only way out, and every way of
    // closing rejects.
    EXPECT_FALSE(d->btImprimir->isEnabled());
    c.fecha(d);
    EXPECT_EQ(a.Resultado(), QDialog::Rejected);
    delete d;
  }
}

class Senha : public ::testing::Test {
protected:
  PastaTemp pasta;
};

TEST_F(Senha, OkSoComSenhaEConfirmadoPeloTeclado) {
  auto *dlg = new TfmPagviaPedeSenha(pasta.Caminho());
  Aberto<TfmPagviaPedeSenha> a(dlg);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Solicitação de Senha"));
  EXPECT_EQ(dlg->gbDigiteSenha->title(), QStringLiteral("Digite a Senha"));
  EXPECT_EQ(dlg->edSenha->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dlg->edSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                             dlg->edSenha),
            int('*'));
  // The password field has focus on opening, so typing goes straight into it.
  EXPECT_EQ(dlg->focusWidget(), dlg->edSenha);
  // OK stays disabled while the field is empty: two characters enable it, and erasing both
  // disables it again.
  EXPECT_FALSE(dlg->btOk()->isEnabled());

  QTest::keyClicks(dlg->edSenha, "12");
  EXPECT_TRUE(dlg->btOk()->isEnabled());
  QTest::keyClick(dlg->edSenha, Qt::Key_Backspace);
  QTest::keyClick(dlg->edSenha, Qt::Key_Backspace);
  EXPECT_FALSE(dlg->btOk()->isEnabled());

  QTest::keyClicks(dlg->edSenha, "4321");
  // Return in the field moves focus to OK and does not close the dialog yet.
  QTest::keyClick(dlg->edSenha, Qt::Key_Return); // to the OK button
  EXPECT_EQ(dlg->focusWidget(), dlg->btOk());
  EXPECT_TRUE(a.fim.isEmpty());
  QString senha;
  dlg->GetSenha(senha);
  EXPECT_EQ(senha, "4321");
  QTest::keyClick(dlg->btOk(), Qt::Key_Return);
  EXPECT_EQ(a.Resultado(), QDialog::Accepted);
  // Closing schedules a deletion. Delivering the deferred deletes now lets the QPointer show that
  // the dialog is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(a.dlg.isNull()); // closing frees the dialog
}

TEST_F(Senha, CancelarEscapeEFecharDaoCancel) {
  const QList<std::function<void(TfmPagviaPedeSenha *)>> fechamentos = {
      [](TfmPagviaPedeSenha *d) { d->btCancelar()->click(); },
      [](TfmPagviaPedeSenha *d) { QTest::keyClick(d->edSenha, Qt::Key_Escape); },
      [](TfmPagviaPedeSenha *d) { d->close(); },
  };
  // Each way of closing, even with a password typed, rejects the dialog and frees it.
  for (const auto &fecha : fechamentos) {
    auto *dlg = new TfmPagviaPedeSenha(pasta.Caminho());
    Aberto<TfmPagviaPedeSenha> a(dlg);
    QTest::keyClicks(dlg->edSenha, "9999");
    fecha(dlg);
    EXPECT_EQ(a.Resultado(), QDialog::Rejected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.dlg.isNull());
  }
}

} // namespace
