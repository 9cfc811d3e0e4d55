// Text entry: every capture type's field, limit, confirmation and echo, the
// card reader's track, masked entry, and the display formats.
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "app/FormatosTela.h"

using namespace FormatosTela;

namespace {

// One capture type as the tests drive it: the type number handed to Pede, the captured field it
// fills, the most digits it keeps, and whether Enter on an empty line still posts its message
// (only type 10 here).
struct Tipo {
  int tipo;
  // A pointer to member, read with .* on CapturaOperacao(), so one loop can check every type's own
  // field.
  QString TCapturaOperacao::*campo;
  int maxDigitos;
  bool completaSozinho; // single-digit choices confirm without OK
  bool aceitaVazio;
};

// The capture types as the prompts use them.
const Tipo kTipos[] = {
    {2, &TCapturaOperacao::g_selmenu_comando, 1, true, false},
    {3, &TCapturaOperacao::g_senha_cartao, 4, false, false},
    {4, &TCapturaOperacao::g_cvc_cartao, 4, false, false},
    {5, &TCapturaOperacao::g_cartao, 16, false, false},
    {6, &TCapturaOperacao::g_valor_compra, 15, false, false},
    {7, &TCapturaOperacao::g_menucompra, 1, true, false},
    {8, &TCapturaOperacao::g_parcela, 2, false, false},
    {9, &TCapturaOperacao::g_simnao, 1, true, false},
    {10, &TCapturaOperacao::g_nrofatura, 9, false, true},
    {12, &TCapturaOperacao::g_nrodoc, 20, false, false},
    {14, &TCapturaOperacao::g_menurecargacel_oper, 2, false, false},
    {15, &TCapturaOperacao::g_menurecargacel_prod, 2, false, false},
    {16, &TCapturaOperacao::g_fone1, 15, false, false},
    {17, &TCapturaOperacao::g_fone2, 15, false, false},
    {18, &TCapturaOperacao::g_cpf, 11, false, false},
    {19, &TCapturaOperacao::g_menuplanocompra, 1, true, false},
};

// Twenty-five digits is more than the largest limit (20), so left(maxDigitos + 1) always holds one
// digit too many.
const QString kVinteCincoDigitos = QStringLiteral("1234567890123456789012345");

} // namespace

// Digits beyond the limit are dropped; single-digit choices confirm at once,
// the others on Enter, and a confirmed prompt posts its message once.
TEST(Teclado, EveryTypeKeepsItsDigitsAndConfirmsOnce) {
  JanelaTeste t;
  for (const Tipo &c : kTipos) {
    SCOPED_TRACE(c.tipo);
    t.Pede(c.tipo, 2060);
    // For type 8 (limit 2) this types "123x=": the third digit passes the limit, and 'x' and '='
    // are not digits, so the field must hold "12".
    t.Digita(kVinteCincoDigitos.left(c.maxDigitos + 1) + QStringLiteral("x="));
    const QString esperado = kVinteCincoDigitos.left(c.maxDigitos);
    EXPECT_EQ(t.janela->CapturaOperacao().*(c.campo), esperado);
    if (c.tipo == 16)
      continue; // the phone confirms 10 or 11 digits only (below)
    // A single-digit type confirms on its first digit; the extra digit and the "x=" after it must
    // not raise a second message.
    if (c.completaSozinho) {
      EXPECT_EQ(t.mensagens, QVector<int>{}) << "posted, not sent";
      EXPECT_EQ(t.Mensagens(), 1);
    } else {
      // Other types wait for Enter: no message before it, and exactly one after it.
      EXPECT_EQ(t.Mensagens(), 0);
      t.Digita("\r");
      EXPECT_EQ(t.Mensagens(), 1);
    }
    // The message carries the code given to Pede.
    EXPECT_EQ(t.mensagens.value(0), 2060);
    // Confirming leaves the captured value as it was typed.
    EXPECT_EQ(t.janela->CapturaOperacao().*(c.campo), esperado);
  }
}

// The phone of a top-up is confirmed with 10 or 11 digits; any other
// length is said in an error box and typed again.
TEST(Teclado, ThePhoneIsConfirmedOnlyWithTenOrElevenDigits) {
  const QString kFoneInvalido =
      QString::fromUtf8("Fone inválido: digite o DDD e o número, com 10 ou 11 dígitos.");
  // Ten and eleven digits pass; nine, twelve and fifteen (the most the field keeps) are refused.
  const struct {
    const char *fone;
    bool aceito;
  } casos[] = {{"1133334444", true},    {"11987654321", true},         {"113333444", false},
               {"119876543210", false}, {"123456789012345", false}};
  JanelaTeste t;
  for (const auto &c : casos) {
    SCOPED_TRACE(c.fone);
    // The recorders are shared by every case, so each case empties them first and counts only its
    // own message and box.
    t.mensagens.clear();
    t.perguntas.clear();
    t.Pede(16, 2067);
    t.Digita(QString::fromLatin1(c.fone) + "\r");
    EXPECT_EQ(t.Mensagens(), c.aceito ? 1 : 0);
    EXPECT_EQ(t.perguntas, c.aceito ? QStringList() : QStringList{kFoneInvalido});
    // A refused number leaves g_fone1 empty rather than holding the digits typed.
    EXPECT_EQ(t.janela->CapturaOperacao().g_fone1, c.aceito ? QString::fromLatin1(c.fone) : QString());
    if (!c.aceito)
      EXPECT_TRUE(t.Prompt().isEmpty()); // typed again from the start
  }
}

TEST(Teclado, EchoOnThePromptLine) {
  struct Caso {
    int tipo;
    const char *teclas, *linha;
  };
  // Phones put the first two digits in parentheses, the CPF gets dots and a dash, and type 1
  // groups the card in fours. A CPF typed with 12 keys echoes 11 digits because its limit drops
  // the last one, and type 1 keeps at most 19.
  const Caso casos[] = {
      {5, "1234567890123456", "1234567890123456"},
      {8, "12", "12"},
      {10, "000123", "000123"},
      {16, "1", "(1)"},
      {16, "11", "(11)"},
      {16, "11987654321", "(11) 987654321"},
      {17, "2133334444", "(21) 33334444"},
      {18, "1234", "123.4"},
      {18, "1234567", "123.456.7"},
      {18, "123456789012", "123.456.789-01"},
      {1, "1234567890123456", "1234 5678 9012 3456"},
      {1, "12345", "1234 5"},
      // 17 to 19 digits keep every digit, so the next key extends the number.
      {1, "12345678901234567", "1234 5678 9012 3456 7"},
      {1, "12345678901234567890", "1234 5678 9012 3456 789"},
  };
  JanelaTeste t;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    t.Pede(c.tipo);
    t.Digita(QString::fromLatin1(c.teclas));
    EXPECT_EQ(t.Prompt(), QString::fromLatin1(c.linha));
  }
  // Twenty keys keep 19 digits; four backspaces then leave 15, echoed with a short last group.
  t.Pede(1);
  t.Digita("12345678901234567890");
  EXPECT_EQ(t.janela->CapturaOperacao().g_cartao, "1234567890123456789");
  t.Digita("\b\b\b\b");
  EXPECT_EQ(t.janela->CapturaOperacao().g_cartao, "123456789012345");
  EXPECT_EQ(t.Prompt(), "1234 5678 9012 345");
}

TEST(Teclado, AmountGrowsFromTheCents) {
  JanelaTeste t;
  t.Pede(6);
  // Each digit enters as the last cent and shifts the others left; from four integer digits on, a
  // dot groups the thousands.
  const char *const linhas[] = {"0,01", "0,12", "1,23", "12,34", "123,45", "1.234,56"};
  for (int i = 0; i < 6; ++i) {
    t.Digita(QString(QChar(u'1' + i)));
    EXPECT_EQ(t.Prompt(), linhas[i]) << i;
  }
  // The field holds the bare digits, not the formatted line.
  EXPECT_EQ(t.janela->CapturaOperacao().g_valor_compra, "123456");
  // Backspace drops the last cent: 123456 becomes 12345, shown as 123,45.
  t.Digita("\b");
  EXPECT_EQ(t.Prompt(), "123,45");
  EXPECT_EQ(t.janela->CapturaOperacao().g_valor_compra, "12345");
  t.Digita("\r");
  EXPECT_EQ(t.Mensagens(), 1);
  EXPECT_EQ(t.janela->CapturaOperacao().g_valor_compra, "12345");

  // Erased to nothing, the amount line is empty and cannot be confirmed;
  // a leading 0 is no digit of the amount.
  t.Digita("\b\b\b\b\b\r");
  // Five backspaces erase all five digits, so the Enter after them has nothing to confirm and the
  // count stays at one.
  EXPECT_EQ(t.Prompt(), "");
  EXPECT_EQ(t.janela->CapturaOperacao().g_valor_compra, "");
  EXPECT_EQ(t.Mensagens(), 1);
  t.Pede(6);
  // Leading zeros are not stored: "007" keeps only "7", which is still shown as seven cents.
  t.Digita("007");
  EXPECT_EQ(t.Prompt(), "0,07");
  EXPECT_EQ(t.janela->CapturaOperacao().g_valor_compra, "7");

  t.Pede(6);
  // Fifteen nines, the limit of type 6, format as the largest amount.
  t.Digita("999999999999999");
  EXPECT_EQ(t.Prompt(), "9.999.999.999.999,99");
}

TEST(Teclado, EmptyLineAndBackspace) {
  JanelaTeste t;
  for (const Tipo &c : kTipos) {
    SCOPED_TRACE(c.tipo);
    t.Pede(c.tipo);
    // Backspace on an empty line leaves it empty; Enter then posts only for a type that accepts an
    // empty value.
    t.Digita("\b");
    EXPECT_EQ(t.Prompt(), "");
    t.Digita("\r");
    EXPECT_EQ(t.Mensagens(), c.aceitaVazio ? 1 : 0);
    // Single-digit types are skipped here, since their first digit would confirm the prompt.
    if (c.maxDigitos > 1) {
      // Typed and erased: the line is empty again and cannot be confirmed.
      t.Pede(c.tipo);
      // There are three backspaces for two digits, so the last one falls on an empty line.
      t.Digita("12\b\b\b\r");
      EXPECT_EQ(t.Prompt(), "");
      EXPECT_EQ(t.janela->CapturaOperacao().*(c.campo), "");
      EXPECT_EQ(t.Mensagens(), c.aceitaVazio ? 1 : 0);
    }
  }
  // Type 1, the card reader prompt that is not in kTipos, refuses an empty Enter as well.
  t.Pede(1);
  t.Digita("\r");
  EXPECT_EQ(t.Mensagens(), 0);
}

TEST(Teclado, EnterOnTheFocusedOkIsOneKey) {
  JanelaTeste t;
  t.Pede(8);
  t.Digita("5");
  // After a digit the focus sits on OK, so the next keys go to the button.
  ASSERT_EQ(t.janela->focusWidget(), t.janela->btTecla_Ok);
  QSignalSpy cliques(t.janela->btTecla_Ok, &QPushButton::clicked);
  // Return on the focused OK confirms the prompt once and Space adds nothing; neither key emits
  // clicked, and only one message is posted.
  QTest::keyClick(t.janela->btTecla_Ok, Qt::Key_Return);
  QTest::keyClick(t.janela->btTecla_Ok, Qt::Key_Space);
  EXPECT_EQ(cliques.count(), 0);
  EXPECT_EQ(t.Mensagens(), 1);
  EXPECT_EQ(t.janela->CapturaOperacao().g_parcela, "5");

  // A digit typed while its own button has the focus counts once too.
  t.Pede(12);
  t.Digita("7");
  // The same digit pressed while its keypad button has the focus adds one 7, not two, giving "77".
  t.janela->btTecla[7]->setFocus();
  QTest::keyClick(t.janela->btTecla[7], '7');
  EXPECT_EQ(t.janela->CapturaOperacao().g_nrodoc, "77");
  // The keypad itself.
  for (int d : {3, 0})
    QTest::mouseClick(t.janela->btTecla[d], Qt::LeftButton);
  // The clicks add 3 and 0, and Apagar erases the 0, leaving "773".
  QTest::mouseClick(t.janela->btTecla_Apagar, Qt::LeftButton);
  EXPECT_EQ(t.janela->CapturaOperacao().g_nrodoc, "773");
  // A click on OK confirms the prompt just as Enter does.
  QTest::mouseClick(t.janela->btTecla_Ok, Qt::LeftButton);
  EXPECT_EQ(t.Mensagens(), 1);
}

TEST(Teclado, NothingIsPostedWithoutACompletionMessage) {
  JanelaTeste t;
  // With code 0 the prompt still records the digit, but neither its own completion nor Enter posts
  // anything.
  t.Pede(9, 0);
  t.Digita("1");
  EXPECT_EQ(t.janela->CapturaOperacao().g_simnao, "1");
  t.Digita("\r");
  EXPECT_EQ(t.Mensagens(), 0);
}

TEST(Teclado, CardReaderTrack) {
  JanelaTeste t;
  t.Pede(1, 2060);
  const QString trilha = QStringLiteral("6034001234567890=25121010000012300000");
  // A second Enter before the session takes the first posts nothing more.
  t.Digita(QStringLiteral(";") + trilha + QStringLiteral("\r\r"));
  // The leading ';' is dropped: g_trilha2 keeps the track that follows it, and g_cartao keeps the
  // 16 digits before '='.
  EXPECT_EQ(t.janela->CapturaOperacao().g_trilha2, trilha);
  EXPECT_EQ(t.janela->CapturaOperacao().g_cartao, "6034001234567890");
  // The prompt shows the raw track, not the grouped card number.
  EXPECT_EQ(t.Prompt(), trilha);
  EXPECT_EQ(t.Mensagens(), 1);

  // A reader that ends the track with ":" confirms the same way.
  t.Pede(1, 2060);
  // This track has no ';', and it is stored without the closing ':'.
  t.Digita(QStringLiteral("6034001234567890=2512:"));
  EXPECT_EQ(t.janela->CapturaOperacao().g_trilha2, "6034001234567890=2512");
  EXPECT_EQ(t.Mensagens(), 1);

  // "=" before 16 digits is dropped like any other non-digit.
  t.Pede(1, 2060);
  // Only six digits come before '=', so it is no separator: the digits run on as "60340012",
  // grouped in fours.
  t.Digita(QStringLiteral("603400=12"));
  EXPECT_EQ(t.janela->CapturaOperacao().g_cartao, "60340012");
  EXPECT_EQ(t.janela->CapturaOperacao().g_trilha2, "");
  EXPECT_EQ(t.Prompt(), "6034 0012");
}

TEST(Teclado, PinAndCvcAreMasked) {
  JanelaTeste t;
  for (int tipo : {3, 4}) {
    t.Pede(tipo);
    t.Digita("1234");
    EXPECT_EQ(t.janela->edTexto->echoMode(), QLineEdit::Password);
    EXPECT_EQ(t.janela->edTexto->displayText(), "****");
    // While a PIN or CVC is typed the line is in password mode; showing a title puts it back to
    // normal, and a later type 8 prompt stays normal.
    t.janela->MostraTitulo("VENDA");
    EXPECT_EQ(t.janela->edTexto->echoMode(), QLineEdit::Normal);
  }
  t.Pede(8);
  EXPECT_EQ(t.janela->edTexto->echoMode(), QLineEdit::Normal);
}

TEST(Teclado, F1AbandonsThePromptAndClearsTheValues) {
  JanelaTeste t;
  t.Pede(5);
  t.Digita("4321");
  // F1 drops the four digits, resets g_tipo_comando to 0 and returns to the main menu without
  // posting a message.
  QTest::keyClick(t.Alvo(), Qt::Key_F1);
  EXPECT_EQ(t.janela->CapturaOperacao().g_cartao, "");
  EXPECT_EQ(t.janela->g_tipo_comando, 0);
  EXPECT_EQ(t.Titulo(), "MENU PRINCIPAL");
  EXPECT_EQ(t.Prompt(), "");
  EXPECT_EQ(t.Mensagens(), 0);
}

TEST(Formatos, CardNumbers) {
  struct Caso {
    const char *n, *formatado, *mascarado;
  };
  // Masking keeps the first and the last group of four and writes X over every group between them:
  // nine digits give "1234 XXXX 9", and eight give "1234 5678". Seventeen digits give an empty
  // string in both forms.
  const Caso casos[] = {
      {"", "", ""},
      {"1234", "1234", "1234"},
      {"12345", "1234 5", "1234 5"},
      {"12345678", "1234 5678", "1234 5678"},
      {"123456789", "1234 5678 9", "1234 XXXX 9"},
      {"123456789012", "1234 5678 9012", "1234 XXXX 9012"},
      {"1234567890123", "1234 5678 9012 3", "1234 XXXX XXXX 3"},
      {"1234567890123456", "1234 5678 9012 3456", "1234 XXXX XXXX 3456"},
      {"12345678901234567", "", ""},
  };
  for (const Caso &c : casos) {
    EXPECT_EQ(FormataCartao(c.n), c.formatado) << c.n;
    EXPECT_EQ(MascaraCartao(c.n), c.mascarado) << c.n;
  }
}

TEST(Formatos, CpfPhoneCentringAndDigits) {
  // A dot follows the third and the sixth digit and a dash follows the ninth; more than 11 digits
  // give an empty string.
  const std::pair<const char *, const char *> cpfs[] = {{"", ""},
                                                        {"123", "123"},
                                                        {"1234", "123.4"},
                                                        {"123456", "123.456"},
                                                        {"1234567", "123.456.7"},
                                                        {"1234567890", "123.456.789-0"},
                                                        {"12345678901", "123.456.789-01"},
                                                        {"123456789012", ""}};
  for (const auto &[n, r] : cpfs)
    EXPECT_EQ(FormataCpf(n), r) << n;

  // The first two digits go in parentheses and the rest follow a space. Even an empty number gives
  // "()", 99 digits still format, and 100 give an empty string.
  const std::pair<QString, QString> fones[] = {{"", "()"},
                                               {"1", "(1)"},
                                               {"11", "(11)"},
                                               {"119", "(11) 9"},
                                               {QString(99, '1'), "(11) " + QString(97, '1')},
                                               {QString(100, '1'), ""}};
  for (const auto &[n, r] : fones)
    EXPECT_EQ(FormataFone(n), r) << n.size();

  // Centring pads only on the left, in a 40-column line: (40 - 4) / 2 is 18 spaces, an empty text
  // gets 20, and a full line gets none.
  EXPECT_EQ(CentralizaTexto("ABCD"), QString(18, ' ') + "ABCD");
  EXPECT_EQ(CentralizaTexto("ABC"), QString(18, ' ') + "ABC"); // (40 - 3) / 2 truncated
  EXPECT_EQ(CentralizaTexto(QString(40, 'x')), QString(40, 'x'));
  EXPECT_EQ(CentralizaTexto(""), QString(20, ' '));
  // Every character that is not a digit is dropped.
  EXPECT_EQ(GetSoNumeros("(11) 98765-4321 x"), "11987654321");
}

TEST(Formatos, AmountsInCents) {
  // The digits are cents: an empty string and "0" both give 0,00, leading zeros count for nothing,
  // and a dot groups each three integer digits.
  const std::pair<const char *, const char *> valores[] = {
      {"", "0,00"},
      {"0", "0,00"},
      {"5", "0,05"},
      {"001", "0,01"},
      {"100", "1,00"},
      {"123456", "1.234,56"},
      {"100000000", "1.000.000,00"},
      {"999999999999999", "9.999.999.999.999,99"}};
  for (const auto &[n, r] : valores)
    EXPECT_EQ(FormataValor(n), r) << n;
}
