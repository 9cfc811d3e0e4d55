// The menu tree: what each menu shows, where each key leads, Escape, keys a
// menu does not offer, the timed return and the pane operations.
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

#include "ContextoTeste.h"
#include "JanelaTeste.h"
#include "app/FormatosTela.h"
#include "app/TMensagemJanela.h"

namespace {

// Pane lines are kept with one leading space, so each expected line gets that prefix, and
// Linha("") is a single space, which the expectations use for blank pane lines.
QString Linha(const char *texto) {
  return QLatin1Char(' ') + QString::fromUtf8(texto);
}

// Builds the expected pane of a menu: the centred title behind a leading space, then an optional
// blank line, then each option behind a leading space. For example, Menu("X", {"1 - A"}) gives {"
// " + CentralizaTexto("X"), " ", " 1 - A"}, and passing false drops the second entry.
QStringList Menu(const char *titulo, std::initializer_list<const char *> linhas,
                 bool linhaEmBranco = true) {
  QStringList r{Linha("") + FormatosTela::CentralizaTexto(QString::fromUtf8(titulo))};
  if (linhaEmBranco)
    r << Linha("");
  for (const char *l : linhas)
    r << Linha(l);
  return r;
}

const QStringList &MenuPrincipal() {
  // Built once on first use and shared by the main-menu case below and by the F1 checks, which
  // compare against this exact list.
  static const QStringList m = Menu(
      "MENU PRINCIPAL", {"1 - Abertura", "2 - Consulta", "3 - Operações Financeiras",
                         "4 - Cancelamento", "5 - Reimpressão", "6 - Simulação", "9 - Fechamento"});
  return m;
}

} // namespace

// Each case starts at the main menu, types the keys and expects the pane, the path kept in both
// g_estado_menu and g_menutmp, menu mode on and the prompt line disabled. The prompt stays off
// because keys in menu mode pick options and are not text.
TEST(Menu, EveryMenuOfTheTree) {
  struct Caso {
    const char *teclas, *caminho;
    QStringList painel;
  };
  // The options missing from the numbering (8 in the main menu, 6 in the financial menu, 5 in
  // cancellation, 7 in simulation) are the keys tested as not offered further down. Only the
  // financial menu expects no blank line under its title.
  const Caso casos[] = {
      {"", "", MenuPrincipal()},
      {"2", "2",
       Menu("CONSULTA",
            {"1 - Saldo", "2 - Saldo pelo CPF", "3 - Faturas", "4 - Consulta Dívidas pelo CPF"})},
      {"3", "3",
       Menu("OPERAÇÕES FINANCEIRAS",
            {"1 - Venda", "2 - Pagamento", "3 - Antecipação Recebíveis", "4 - Produtos Financeiros",
             "5 - Recarga de Pré-Pago", "7 - Resgate de Fidelidade", "8 - Recarga de Celular",
             "9 - Venda pelo CPF"},
            false)},
      {"34", "34",
       Menu("PRODUTOS FINANCEIROS", {"1 - Saque", "2 - Saque pelo CPF", "3 - Crédito Pessoal",
                                     "4 - Crédito Pessoal pelo CPF"})},
      {"4", "4",
       Menu("CANCELAMENTO", {"1 - Venda", "2 - Pagamento", "3 - Saque", "4 - Recarga de Pré-Pago",
                             "6 - Resgate de Fidelidade", "7 - Credito Pessoal"})},
      {"6", "6",
       Menu("SIMULAÇÃO", {"1 - Venda", "2 - Venda pelo CPF", "3 - Saque", "4 - Saque pelo CPF",
                          "5 - Credito Pessoal", "6 - Credito Pessoal pelo CPF"})},
  };
  JanelaTeste t;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    // JanelaTeste is shared across cases, so the menu is rebuilt before each one to keep the cases
    // independent of each other.
    t.janela->MontaMenu(QString());
    t.Digita(QString::fromLatin1(c.teclas));
    EXPECT_EQ(t.Painel(), c.painel);
    EXPECT_EQ(t.janela->g_estado_menu, c.caminho);
    EXPECT_EQ(t.janela->g_menutmp, c.caminho);
    EXPECT_TRUE(t.janela->g_selmenu);
    EXPECT_FALSE(t.janela->edTexto->isEnabled());
  }
}

// Every leaf starts its operation (title, prompt mode, path kept); Escape
// then goes back to the menu the operation was chosen from.
TEST(Menu, LeavesStartTheirOperationAndEscapeGoesBack) {
  struct Caso {
    const char *teclas, *titulo, *menuAcima;
  };
  const Caso casos[] = {
      {"1", "ABERTURA", "MENU PRINCIPAL"},
      {"5", "REIMPRESSÃO DO CUPOM", "MENU PRINCIPAL"},
      {"9", "FECHAMENTO", "MENU PRINCIPAL"},
      {"21", "CONSULTA SALDO", "CONSULTA"},
      {"22", "CONSULTA SALDO PELO CPF", "CONSULTA"},
      {"23", "CONSULTA FATURAS", "CONSULTA"},
      {"24", "CONSULTA DÍVIDA PELO CPF", "CONSULTA"},
      {"31", "VENDA", "OPERAÇÕES FINANCEIRAS"},
      {"32", "PAGAMENTO", "OPERAÇÕES FINANCEIRAS"},
      {"33", "ANTECIPAÇÃO DE RECEBIVEIS", "OPERAÇÕES FINANCEIRAS"},
      {"35", "RECARGA DE PRÉ PAGO", "OPERAÇÕES FINANCEIRAS"},
      {"37", "RESGATE DE FIDELIDADE", "OPERAÇÕES FINANCEIRAS"},
      {"38", "RECARGA DE CELULAR", "OPERAÇÕES FINANCEIRAS"},
      {"39", "VENDA PELO CPF", "OPERAÇÕES FINANCEIRAS"},
      {"341", "SAQUE", "PRODUTOS FINANCEIROS"},
      {"342", "SAQUE PELO CPF", "PRODUTOS FINANCEIROS"},
      {"343", "CREDITO PESSOAL", "PRODUTOS FINANCEIROS"},
      {"344", "CREDITO PESSOAL PELO CPF", "PRODUTOS FINANCEIROS"},
      {"41", "CANCELAMENTO DE VENDA", "CANCELAMENTO"},
      {"42", "CANCELA PAGAMENTO", "CANCELAMENTO"},
      {"43", "CANCELAMENTO DE SAQUE", "CANCELAMENTO"},
      {"44", "CANCELAMENTO RECARGA PRE PAGO", "CANCELAMENTO"},
      {"46", "CANCELA RESGATE DE FIDELIDADE", "CANCELAMENTO"},
      {"47", "CANCELA CREDITO PESSOAL", "CANCELAMENTO"},
      {"61", "SIMULAÇÃO DE VENDA", "SIMULAÇÃO"},
      {"62", "SIMULAÇÃO DE VENDA PELO CPF", "SIMULAÇÃO"},
      {"63", "SIMULAÇÃO DE SAQUE", "SIMULAÇÃO"},
      {"64", "SIMULAÇÃO DE SAQUE PELO CPF", "SIMULAÇÃO"},
      {"65", "SIMULAÇÃO DE CREDITO PESSOAL", "SIMULAÇÃO"},
      {"66", "SIMULAÇÃO DE CREDITO PESSOAL PELO CPF", "SIMULAÇÃO"},
  };
  JanelaTeste t;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    t.janela->MontaMenu(QString());
    t.Digita(QString::fromLatin1(c.teclas));
    EXPECT_EQ(t.Titulo(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(t.janela->g_titulo_menu, QString::fromUtf8(c.titulo));
    // A leaf keeps the whole key path, e.g. "341", while leaving menu mode and enabling the prompt
    // line.
    EXPECT_EQ(t.janela->g_estado_menu, QString::fromLatin1(c.teclas));
    EXPECT_FALSE(t.janela->g_selmenu);
    EXPECT_TRUE(t.janela->edTexto->isEnabled());
    // Digits typed now belong to the operation, not to a menu.
    t.Digita("2");
    EXPECT_EQ(t.Titulo(), QString::fromUtf8(c.titulo));

    // "\x1b" is Escape; from an operation it returns to the menu the leaf sits in, e.g. "341" goes
    // back to PRODUTOS FINANCEIROS.
    t.Digita("\x1b");
    EXPECT_EQ(t.Titulo(), QString::fromUtf8(c.menuAcima));
    EXPECT_TRUE(t.janela->g_selmenu);
  }
}

TEST(Menu, EscapeFromEveryMenuLevel) {
  struct Caso {
    const char *teclas, *depois, *caminho;
  };
  // Escape goes up one level and empties or shortens the path: from "34" it reaches "3", and from
  // a first-level menu or the main menu it ends at the main menu with an empty path. The last case
  // sends three Escapes, and the extra ones at the main menu change nothing.
  const Caso casos[] = {
      {"", "MENU PRINCIPAL", ""},           {"2", "MENU PRINCIPAL", ""},
      {"3", "MENU PRINCIPAL", ""},          {"34", "OPERAÇÕES FINANCEIRAS", "3"},
      {"4", "MENU PRINCIPAL", ""},          {"6", "MENU PRINCIPAL", ""},
      {"34\x1b\x1b", "MENU PRINCIPAL", ""},
  };
  JanelaTeste t;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    t.janela->MontaMenu(QString());
    t.Digita(QString::fromLatin1(c.teclas) + QLatin1Char('\x1b'));
    EXPECT_EQ(t.Titulo(), QString::fromUtf8(c.depois));
    EXPECT_EQ(t.janela->g_estado_menu, c.caminho);
  }
}

TEST(Menu, KeysAMenuDoesNotOffer) {
  struct Caso {
    const char *teclas, *titulo, *caminho;
  };
  // An unoffered key leaves the menu it was typed in, except inside the second-level menu "34",
  // where "9" falls back to "3". No case may show a message, so unoffered keys are silent.
  const Caso casos[] = {
      {"7", "MENU PRINCIPAL", ""},
      {"8", "MENU PRINCIPAL", ""},
      {"29", "CONSULTA", "2"},
      {"25", "CONSULTA", "2"},
      {"36", "OPERAÇÕES FINANCEIRAS", "3"},
      {"349", "OPERAÇÕES FINANCEIRAS", "3"}, // below the first level: one level up
      {"45", "CANCELAMENTO", "4"},
      {"67", "SIMULAÇÃO", "6"},
      // "0", Enter and Backspace are ignored in menu mode.
      {"0", "MENU PRINCIPAL", ""},
      {"2\r", "CONSULTA", "2"},
      {"34\b0", "PRODUTOS FINANCEIROS", "34"},
  };
  JanelaTeste t;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.teclas);
    t.janela->MontaMenu(QString());
    t.Digita(QString::fromLatin1(c.teclas));
    EXPECT_EQ(t.Titulo(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(t.janela->g_estado_menu, c.caminho);
    EXPECT_TRUE(t.janela->g_selmenu);
    EXPECT_EQ(t.Mensagens(), 0);
  }
}

// btTecla[3] is the keypad's "3" button. The pin-pad key is posted as a message, so it only takes
// effect after processEvents. The Cancel button acts as Escape and goes from "34" back to "3".
TEST(Menu, KeypadButtonsAndPinPadReachTheSameDispatcher) {
  JanelaTeste t;
  QTest::mouseClick(t.janela->btTecla[3], Qt::LeftButton);
  EXPECT_EQ(t.Titulo(), QString::fromUtf8("OPERAÇÕES FINANCEIRAS"));
  TMensagemJanela::Posta(t.janela.get(), WM_POS_TECLA_PINPAD, '4');
  QCoreApplication::processEvents();
  EXPECT_EQ(t.Titulo(), "PRODUTOS FINANCEIROS");
  QTest::mouseClick(t.janela->btTecla_Cancelar, Qt::LeftButton);
  EXPECT_EQ(t.Titulo(), QString::fromUtf8("OPERAÇÕES FINANCEIRAS"));
  // F1, as a key or as a button, always builds the main menu.
  t.Digita("1");
  // "1" first starts ABERTURA, so F1 has to leave an operation, not only a menu, and it also moves
  // the focus to the F1 button.
  QTest::keyClick(t.Alvo(), Qt::Key_F1);
  EXPECT_EQ(t.Painel(), MenuPrincipal());
  EXPECT_EQ(t.janela->focusWidget(), t.janela->btTecla_F1);
  t.Digita("2");
  QTest::mouseClick(t.janela->btTecla_F1, Qt::LeftButton);
  EXPECT_EQ(t.Painel(), MenuPrincipal());
  EXPECT_EQ(t.janela->g_estado_menu, "");
}

TEST(Menu, TimedReturnToTheLastMenu) {
  JanelaTeste t;
  // With the timer stopped, each TimerTimer call is exactly one tick: after SetTempoMsg(20), ticks
  // 1 to 19 keep the operation's title and tick 20 returns to CONSULTA, the menu "21" was chosen
  // from.
  t.janela->Timer->stop(); // the ticks are driven by hand
  t.Digita("21");
  t.janela->SetTempoMsg(20);
  for (int i = 0; i < 19; ++i)
    t.janela->TimerTimer();
  EXPECT_EQ(t.Titulo(), "CONSULTA SALDO");
  t.janela->TimerTimer();
  EXPECT_EQ(t.Titulo(), "CONSULTA");
  EXPECT_TRUE(t.janela->g_selmenu);

  // A new title before the end cancels the return.
  t.Digita("1");
  t.janela->SetTempoMsg(20);
  for (int i = 0; i < 5; ++i)
    t.janela->TimerTimer();
  t.janela->MostraTitulo("CONSULTA SALDO");
  for (int i = 0; i < 40; ++i)
    t.janela->TimerTimer();
  EXPECT_EQ(t.Titulo(), "CONSULTA SALDO");

  // The top-up restart counter runs down on its own, without a menu.
  t.janela->SetTempoMsgRecargacel(3);
  for (int i = 0; i < 3; ++i)
    t.janela->TimerTimer();
  EXPECT_EQ(t.janela->g_tempo_msg_recargacel, 0);
  EXPECT_EQ(t.Titulo(), "CONSULTA SALDO");
}

TEST(Menu, TimerRunsByItself) {
  JanelaTeste t;
  t.Digita("21");
  QCoreApplication::processEvents(); // the balance's first prompt
  t.janela->SetTempoMsg(1);
  // The real timer ticks here, and the return to CONSULTA is awaited for up to 5000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "CONSULTA"; }, 5000));
}

TEST(Menu, PaneLinesAndScrollState) {
  JanelaTeste t;
  t.Digita("21");
  QCoreApplication::processEvents(); // the balance's first prompt
  t.janela->MostraTitulo("CONSULTA SALDO");
  t.janela->MostraLinhaMenu("linha tres", 3);
  EXPECT_EQ(t.Painel(), (QStringList{Linha("") + FormatosTela::CentralizaTexto("CONSULTA SALDO"),
                                     "", "", "linha tres"}));
  t.janela->MostraLinhaMenu("fim", 0);
  t.janela->MostraLinhaMenu("um", 1);
  EXPECT_EQ(t.Painel().mid(1), (QStringList{"um", "", "linha tres", " fim"}));

  // gbMenu is enabled only from 8 on: 0 and 7 disable it, while 8 and 12 enable it.
  for (int qtd : {0, 7, 8, 12}) {
    AlteraCaptura(*t.janela, [qtd](TCapturaOperacao &c) { c.g_qtd_menurecel = qtd; });
    t.janela->AtualizaEstadoTela();
    EXPECT_EQ(t.janela->gbMenu->isEnabled(), qtd >= 8) << qtd;
  }
}


// An error shows the data lines of the operation on screen: the purchase for
// the sales, the withdrawal and the sale simulations, the payment's, the sale
// cancellation's; no lines for any other operation or screen.
TEST(Menu, ErrorScreenShowsTheDataLinesOfItsOperation) {
  // The card is typed as 16 digits and expected on screen in groups of four.
  const QString cartao = QStringLiteral("6035 7400 0000 0011");
  const QStringList compra{Linha("Cartão  : ") + cartao};
  // The payment and the sale cancellation put blank lines around the card, and the payment pads
  // its label wider than the purchase's.
  const QStringList pagamento{Linha(""), Linha("Cartão    : ") + cartao, Linha("")};
  const QStringList cancelaVenda{Linha(""), Linha("Cartão  : ") + cartao, Linha("")};
  // Keys are leaf paths; any path absent from this map must show no data lines at all.
  const std::map<QString, QStringList> dados{
      {"31", compra},   {"39", compra},       {"341", compra},        {"61", compra},
      {"62", compra},   {"32", pagamento},    {"41", cancelaVenda},
  };
  JanelaTeste t;
  // Types a card at a prompt, posts the error and returns the lines between the title (index 0)
  // and the first " Erro: " line.
  auto erro = [&] {
    // a card typed at a prompt, then the host's refusal
    t.janela->MostraPrompt(QStringLiteral("Digite:"), 1, 0);
    t.Digita(QStringLiteral("6035740000000011"));
    TMensagemJanela::Posta(t.janela.get(), WM_POS_ERRO, 0, WM_POS_VENDA);
    QCoreApplication::processEvents();
    const QStringList p = t.Painel();
    const qsizetype fim = p.indexOf(QRegularExpression(QStringLiteral("^ Erro: .*")));
    // Requiring an index above 0 keeps the error line below the title; on failure, the whole pane
    // is printed joined by '|'.
    EXPECT_GT(fim, 0) << p.join('|').toStdString();
    return p.mid(1, fim - 1);
  };
  for (const char *teclas : {"1",  "5",  "9",  "21",  "22",  "23",  "24",  "31", "32", "33",
                             "35", "37", "38", "39",  "341", "342", "343", "344", "41", "42",
                             "43", "44", "46", "47",  "61",  "62",  "63",  "64", "65", "66"}) {
    SCOPED_TRACE(teclas);
    t.janela->MontaMenu(QString());
    t.Digita(QString::fromLatin1(teclas));
    // Lets the operation post its first message before the error arrives, so the error lands on
    // the operation's own screen.
    QCoreApplication::processEvents(); // the machine's first message
    const auto d = dados.find(QString::fromLatin1(teclas));
    EXPECT_EQ(erro(), d == dados.end() ? QStringList() : d->second);
  }
  // the fleet sale within a sale has its own title and no lines here
  t.janela->MontaMenu(QString());
  t.Digita("31");
  // The path is still "31", yet the expected list is empty, so the lines follow the title shown
  // and not only the path.
  t.janela->MostraTitulo(QStringLiteral("VENDA FROTA"));
  EXPECT_EQ(erro(), QStringList());
}
