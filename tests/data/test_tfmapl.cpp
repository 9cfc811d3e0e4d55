// The base forms: key preview, message boxes, bound check boxes, OK/Cancel.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "data/TfmApl.h"

namespace {
// The last box the hook received. flags stays -1 until a box has been shown.
struct CaixaVista {
  QString texto, titulo;
  int flags = -1;
};

// Answers every message box with `resposta` and remembers the last one.
struct RespostaAutomatica {
  CaixaVista vista;
  explicit RespostaAutomatica(int resposta) {
    // The hook replaces the real message box and returns `resposta` at once, so no test waits on a
    // user.
    TfmApl::DefineRespostaCaixa([this, resposta](const QString &t, const QString &ti, int f) {
      vista = {t, ti, f};
      return resposta;
    });
  }
  // An empty function removes the hook, so the next test does not get this object's answers
  // through a dangling `this`.
  ~RespostaAutomatica() { TfmApl::DefineRespostaCaixa({}); }
};
} // namespace

TEST(TfmApl, StringHelpers) {
  // Digits and the minus sign are kept and everything else is dropped, so the 9 after "x" joins
  // the number: "-1234569".
  EXPECT_EQ(TfmApl::GetStrNumerico("R$ -1.234,56 x9"), "-1234569");
  // Only spaces are removed; the tab stays.
  EXPECT_EQ(TfmApl::RetirarEspacos(" a b\tc "), "ab\tc");
}

TEST(TfmApl, MessageBoxesUseTheFormCaptionAndWindowsCodes) {
  PastaTemp pasta;
  TfmApl form(pasta.Caminho());
  form.setWindowTitle("Termora Vesk");
  RespostaAutomatica r(IDNO);
  // An empty title takes the form's caption. Passing true adds MB_DEFBUTTON2, so "No" is the
  // default button.
  EXPECT_EQ(form.SimNao("Confirma?", QString(), true), IDNO);
  EXPECT_EQ(r.vista.titulo, "Termora Vesk");
  EXPECT_EQ(r.vista.flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  form.SimNao("Confirma?", "Outro", false);
  EXPECT_EQ(r.vista.titulo, "Outro");
  EXPECT_EQ(r.vista.flags, MB_YESNO | MB_ICONQUESTION);

  form.AplMsg_Exception(std::runtime_error("disco cheio"));
  // The text is built as "Erro: ", the exception type, ": ", its message, and a final period.
  EXPECT_EQ(r.vista.texto, "Erro: std::runtime_error: disco cheio.");
  EXPECT_EQ(r.vista.flags, MB_OK | MB_ICONERROR);
}

TEST(TfmApl, EnterMovesToTheNextControlAndEscapeCloses) {
  PastaTemp pasta;
  TfmApl form(pasta.Caminho());
  auto *layout = new QVBoxLayout(&form);
  auto *a = new QLineEdit(&form);
  auto *b = new QLineEdit(&form);
  layout->addWidget(a);
  layout->addWidget(b);
  form.show();
  form.activateWindow();
  a->setFocus();
  // Focus changes are only applied once events are processed, so the assert would fail without
  // this.
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), a);
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(b, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST(TfmBaseCadItem, OkClosesOnlyWhenTheCheckAgrees) {
  PastaTemp pasta;
  struct Dialogo : TfmBaseCadItem {
    using TfmBaseCadItem::TfmBaseCadItem;
    bool valido = false;
    int estados = 0;
    bool VerificaErro() override { return valido; }
    void EstadoBotoes() override { ++estados; }
  };
  auto *d = new Dialogo(pasta.Caminho());
  QPointer<Dialogo> vivo(d);
  // Closing must not delete the dialog, so it can still be checked and shown again after OK, and
  // is deleted by hand at the end.
  d->setAttribute(Qt::WA_DeleteOnClose, false);
  d->show();
  // With VerificaErro false, clicking OK leaves the dialog open.
  d->btOk()->click();
  EXPECT_TRUE(d->isVisible());
  d->valido = true;
  d->btOk()->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  d->show();
  d->btCancelar()->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  delete d;
}

TEST(TfmApl, BoundCheckBoxesStartAtZero) {
  PastaTemp pasta;
  // Both fields start at 0. The check is that binding writes "0" into each, whatever the field
  // type.
  TDataSet ds({{"FLAG", TTipoCampo::Integer, 0}, {"OUTRO", TTipoCampo::String, 1}});
  ds.Open();
  TfmApl form(pasta.Caminho());
  auto *cb = new QCheckBox(&form);
  auto *cb2 = new QCheckBox(&form);
  form.VinculaCheckBox(cb, &ds, "FLAG");
  form.VinculaCheckBox(cb2, &ds, "OUTRO");
  form.show();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  QApplication::processEvents();
  // The zero values are only checked once the form is the active window.
  ASSERT_TRUE(form.isActiveWindow());
  EXPECT_EQ(ds.FieldByName("FLAG").AsString(), "0");
  EXPECT_EQ(ds.FieldByName("OUTRO").AsString(), "0");
  EXPECT_EQ(ds.State(), TDataSet::dsInsert);
  cb2->setChecked(true);
  // Toggling a bound box writes to its field at once, as "1".
  EXPECT_EQ(ds.FieldByName("OUTRO").AsString(), "1");
}
