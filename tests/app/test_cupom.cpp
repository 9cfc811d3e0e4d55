// Receipt pane: copies, layout, last-receipt file and the printing decisions.
// Print jobs go to PDF files that are read back with pdftotext.
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "app/TCupomTela.h"
#include "crypto/Ansi.h"
#include "data/TfmApl.h"

namespace {

// Every pane line starts with this three-blank margin, so each expected line is built as M plus
// its text.
const QString M = QStringLiteral("   ");
// The forty-dash rule that opens the header and closes each laid-out copy in the pane.
const QString kLinha40 = QString(40, QLatin1Char('-'));

// Text of a PDF as pdftotext lays it out, one entry per non-empty line, trimmed.
QStringList TextoPdf(const QString &arquivo) {
  // Output goes to standard output ("-"). Each kept line is simplified, so the runs of blanks that
  // -layout produces collapse to one and lines compare with the pane's trimmed text. If the
  // program fails to start, the list comes back empty.
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  p.waitForFinished(30000);
  QStringList linhas;
  for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty())
      linhas << l.simplified();
  return linhas;
}

// Used to run pdfinfo, pdffonts and pdftotext -bbox. Only standard output is returned; standard
// error is dropped.
QString Executa(const QString &programa, const QStringList &args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Members are built in declaration order: the temporary folder, then the window, then the pane and
// the two buttons it owns, and last the TCupomTela bound to them. Every test therefore gets fresh
// objects.
class Cupom : public ::testing::Test {
protected:
  PastaTemp pasta;
  TfmApl janela{pasta.Caminho()};
  QPlainTextEdit *Editor = new QPlainTextEdit(&janela);
  QPushButton *btImprimirCupom = new QPushButton(&janela);
  QPushButton *btTecla_Ok = new QPushButton(&janela);
  TCupomTela cupom{pasta.Caminho(), Editor, btImprimirCupom, &janela};
  QStringList menu;
  QStringList trabalhos;   // one PDF file per print job
  QStringList impressoras; // the printer name each job asked for

  void SetUp() override {
    // Menu lines are recorded as "line:text", so a test can check which notice went to which menu
    // line.
    cupom.DefineMostraLinhaMenu(
        [this](const QString &t, int n) { menu << QString::number(n) + ":" + t; });
    cupom.DefineBotaoOk(btTecla_Ok);
    // Replaces the printer lookup. Each job records the printer name it asked for and is sent to
    // the next numbered PDF (job1.pdf, then job2.pdf), so the number and content of the jobs can
    // be read back.
    cupom.DefineFabricaImpressora([this](const QString &nome) {
      impressoras << nome;
      trabalhos << pasta.Arquivo(QStringLiteral("job%1.pdf").arg(trabalhos.size() + 1));
      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(trabalhos.last());
      return p;
    });
  }

  // grafica defaults to 1 (the graphic printer). The brand is always the 12-character "CARTAO
  // TESTE", whose centring the header test checks.
  void Configura(const QString &nome, int cupomtela, int manual, int semavancapag,
                 int grafica = 1) {
    TCfgCupom cfg;
    cfg.g_bandeira = QStringLiteral("CARTAO TESTE");
    cfg.g_impressora_nome = nome;
    cfg.g_impressora_grafica = grafica;
    cfg.g_impressora_cupomtela = cupomtela;
    cfg.g_impressora_manual = manual;
    cfg.g_impressora_semavancapag = semavancapag;
    cupom.DefineConfiguracao(cfg);
  }

  // The date "25122018" and time "140305" appear in the header as 25/12/2018 and 14:03:05. The
  // command type 2055 is checked later, when the last-receipt file is read back.
  void Recibo(const QString &texto) {
    cupom.g_strcupom = texto;
    cupom.g_terminal = QStringLiteral("00000042");
    cupom.g_nsu = QStringLiteral("000123");
    cupom.g_data_tr = QStringLiteral("25122018");
    cupom.g_hora_tr = QStringLiteral("140305");
    cupom.g_tipo_comando_impcupom = 2055;
  }

  QStringList Painel() const { return Editor->toPlainText().split(QLatin1Char('\n')); }
  // The first six pane lines form the header: rule, reprint mark, blank, brand, terminal line and
  // date line. mid(6) is therefore the copy's body plus its closing rule.
  QStringList Corpo() const { return Painel().mid(6); }
};

TEST_F(Cupom, CabecalhoCentradoMarcaDeReimpressaoEAvisosNoMenu) {
  Configura(QString(), 1, 0, 0);
  Recibo(QStringLiteral("VENDA@|CLIENTE@"));
  janela.show();
  cupom.ImprimirCupom(1, TCupomTela::kMarcaReimpressao);

  // Brand: (40 - 12) / 2 blanks; terminal and date lines: 26 characters, 7 blanks.
  const QStringList esperado = {
      M + kLinha40,
      M + "               REIMPRESSAO",
      M,
      M + QString(14, ' ') + "CARTAO TESTE",
      M + QString(7, ' ') + "NTERM:00000042  DOC:000123",
      M + QString(7, ' ') + "DATA :25/12/2018  14:03:05",
      M + "VENDA",
      M + kLinha40,
  };
  EXPECT_EQ(Painel(), esperado);
  EXPECT_EQ(menu, (QStringList{"0:Imprimindo Cupom.", "0:Aguarde....."}));
  EXPECT_EQ(janela.focusWidget(), btTecla_Ok);
}

// The padding is (40 - length) / 2 with integer division: length 2 gives 19 blanks, 38 gives 1,
// and 39 gives 0 because 1 / 2 truncates. A brand of 40 or more characters gets no blanks and is
// shown whole.
TEST_F(Cupom, BandeiraDe40OuMaisCaracteresNaoECentrada) {
  Configura(QString(), 1, 0, 0);
  TCfgCupom cfg = cupom.Configuracao();
  const QList<QPair<int, int>> casos = {
      {2, 19}, {38, 1}, {39, 0}, {40, 0}, {45, 0}}; // length, blanks
  for (const auto &[tamanho, brancos] : casos) {
    cfg.g_bandeira = QString(tamanho, 'B');
    cupom.DefineConfiguracao(cfg);
    cupom.ImprimirCabecalhoCupom(1, QString());
    EXPECT_EQ(Painel().value(3), M + QString(brancos, ' ') + cfg.g_bandeira) << tamanho;
  }
}

// The body of the laid-out copy for host texts and copy numbers.
TEST_F(Cupom, CorpoDaVia) {
  struct Caso {
    const char *nome;
    QString texto;
    int via;
    QStringList corpo;
  };
  // Copy 0 takes the first part, like copy 1. Copy 2 takes the part after the first "|" and falls
  // back to copy 1 when that part is missing or empty. A lone "|" gives copy 1 no body at all.
  const QList<Caso> casos = {
      {"linhas terminadas por @", "ABC@DEF@", 1, {M + "ABC", M + "DEF"}},
      {"dois @ seguidos dao linha em branco", "ABC@@DEF", 1, {M + "ABC", M, M + "DEF"}},
      {"CR LF e TAB desaparecem", "AB\r\nC@D\tE@\r\n", 1, {M + "ABC", M + "DE"}},
      {"sem separador a via 2 repete a via 1", "ABC@DEF@", 2, {M + "ABC", M + "DEF"}},
      {"via 2 vazia cai na via 1", "ABC@|", 2, {M + "ABC"}},
      {"via 2 entre separadores", "ABC@|CLI@|SOBRA@", 2, {M + "CLI"}},
      {"via 0 e a do estabelecimento", "EST@|CLI@", 0, {M + "EST"}},
      {"linha longa nao e cortada", QString(70, 'X') + "@", 1, {M + QString(70, 'X')}},
      {"texto do host nunca e interpretado",
       "<b>NEGRITO</b>&amp;@",
       1,
       {M + "<b>NEGRITO</b>&amp;"}},
      {"via vazia nao tem corpo", "|", 1, {}},
  };
  Configura(QString(), 1, 0, 0);
  for (const Caso &c : casos) {
    Recibo(c.texto);
    cupom.ImprimirCupom(c.via, QString());
    QStringList esperado = c.corpo;
    // The closing rule is expected after every body, including an empty one.
    esperado << M + kLinha40;
    EXPECT_EQ(Corpo(), esperado) << c.nome;
  }
}

// Only the first two parts are kept, so "A|B|C" drops C. The fall-back of an empty copy 2 to copy
// 1, seen in CorpoDaVia, does not happen here: "A|" and "A||C" leave copy 2 empty. Text without
// "|" goes to both copies.
TEST_F(Cupom, SeparaVias) {
  struct Caso {
    QString texto, via1, via2;
  };
  const QList<Caso> casos = {
      {"", "", ""},    {"ABC", "ABC", "ABC"}, {"A|B", "A", "B"}, {"A|B|C", "A", "B"},
      {"A|", "A", ""}, {"|B", "", "B"},       {"A||C", "A", ""},
  };
  for (const Caso &c : casos) {
    cupom.g_strcupom = c.texto;
    cupom.SeparaViasCupom();
    EXPECT_EQ(cupom.g_strcupom_via1, c.via1) << c.texto.toStdString();
    EXPECT_EQ(cupom.g_strcupom_via2, c.via2) << c.texto.toStdString();
  }
}

// The CR LF inside the host text is dropped before saving. Accented letters are written one byte
// each (é as 0xE9, à as 0xE0). The first record starts with "00001STRCUPOM" and 42 blanks before
// the text.
TEST_F(Cupom, UltimoCupomGravadoELidoDeVolta) {
  Configura(QString(), 1, 0, 0);
  Recibo(QStringLiteral("Crédito à vista@\r\nVALOR 10,00@|CLIENTE@"));
  cupom.g_terminal = QString(25, '7'); // the field keeps 20
  cupom.ImprimirCupom(1, QString());

  const QByteArray bruto = pasta.Le(TCupomTela::kArquivoCupom);
  const QList<QByteArray> linhas = bruto.split('\n');
  // Eight lines ending in CR LF, split on LF, give nine parts, the last one empty. Each kept part
  // still ends in CR, which is why the check is "2055\r".
  ASSERT_EQ(linhas.size(), 9) << bruto.constData(); // eight CR LF lines
  EXPECT_TRUE(linhas[0].startsWith("00001STRCUPOM" + QByteArray(42, ' ') +
                                   "Cr\xe9"
                                   "dito \xe0 vista@VALOR"));
  EXPECT_TRUE(linhas[7].startsWith("00001TIPO_COMANDO"));
  EXPECT_TRUE(linhas[7].endsWith("2055\r"));

  // A second object with no widgets reads the file back. It splits the copies again from the
  // stored text, and every field comes back as written except the terminal, which is cut to 20
  // characters.
  TCupomTela outro(pasta.Caminho(), nullptr, nullptr, nullptr);
  outro.LerCupom();
  EXPECT_EQ(outro.g_strcupom, QStringLiteral("Crédito à vista@VALOR 10,00@|CLIENTE@"));
  EXPECT_EQ(outro.g_strcupom_via1, QStringLiteral("Crédito à vista@VALOR 10,00@"));
  EXPECT_EQ(outro.g_strcupom_via2, QStringLiteral("CLIENTE@"));
  EXPECT_EQ(outro.g_terminal, QString(20, '7'));
  EXPECT_EQ(outro.g_nsu, QStringLiteral("000123"));
  EXPECT_EQ(outro.g_data_tr, QStringLiteral("25122018"));
  EXPECT_EQ(outro.g_hora_tr, QStringLiteral("140305"));
  EXPECT_EQ(outro.g_tipo_comando_impcupom, 2055);
}

TEST_F(Cupom, ReimpressaoDepoisDeReiniciarMostraOMesmoCupom) {
  Configura(QString(), 1, 0, 0);
  Recibo(QStringLiteral("EST@LINHA 2@\r\n|CLIENTE@VALOR 5,00@"));
  cupom.ImprimirCupom(2, QString());
  QStringList esperado = Painel();
  esperado[1] = M + TCupomTela::kMarcaReimpressao;
  const QByteArray arquivo = pasta.Le(TCupomTela::kArquivoCupom);

  QPlainTextEdit painel;
  TCupomTela outro(pasta.Caminho(), &painel, nullptr, nullptr);
  outro.DefineConfiguracao(cupom.Configuracao());
  outro.LimpaEditor();
  outro.LerCupom();
  outro.ImprimirCupom(2, TCupomTela::kMarcaReimpressao);
  EXPECT_EQ(painel.toPlainText().split('\n'), esperado);
  EXPECT_EQ(pasta.Le(TCupomTela::kArquivoCupom), arquivo);
}

// With no file, LerCupom empties every field it reads, overwriting what Recibo set, and resets the
// command type to 0.
TEST_F(Cupom, SemArquivoOCupomLidoEVazio) {
  Recibo(QStringLiteral("ANTIGO@"));
  cupom.LerCupom();
  EXPECT_TRUE(cupom.g_strcupom.isEmpty());
  EXPECT_TRUE(cupom.g_terminal.isEmpty());
  EXPECT_TRUE(cupom.g_nsu.isEmpty());
  EXPECT_TRUE(cupom.g_strcupom_via1.isEmpty());
  EXPECT_EQ(cupom.g_tipo_comando_impcupom, 0);

  // Laid out, it shows only the separators of the header.
  Configura(QString(), 1, 0, 0);
  cupom.ImprimirCupom(1, QString());
  // With terminal and NSU empty, the line "NTERM:  DOC:" has 12 characters and gets (40 - 12) / 2
  // = 14 blanks. The date line also has 12 characters, since the empty date and time keep only
  // their separators.
  EXPECT_EQ(Painel().value(4), M + QString(14, ' ') + "NTERM:  DOC:");
  EXPECT_EQ(Painel().value(5), M + QString(14, ' ') + "DATA ://  ::");
  EXPECT_EQ(Corpo(), QStringList{M + kLinha40});
}

// Which copies print, when and in how many jobs. Steps: 1 and 2 lay out that
// copy, R = the customer's copy was declined, B = the "Imprimir" button.
TEST_F(Cupom, DecisaoDeImpressao) {
  struct Caso {
    const char *nome;
    QString impressora;
    int cupomtela, manual, semavancapag;
    QString passos;
    QList<QStringList> trabalhos; // the copies in each job, in order
    QStringList painel;           // the copies the pane shows at the end
  };
  const QStringList E = {"ESTAB"}, C = {"CLIENTE"}, EC = {"ESTAB", "CLIENTE"};
  // In these cases: with semavancapag set, both copies go in one job, and copy 1 is held until
  // copy 2 arrives or is declined. With manual set, nothing prints until the button unless
  // cupomtela is 0. With no printer name and manual off, nothing prints.
  const QList<Caso> casos = {
      {"com avanco: cada via num trabalho", "Impressora", 1, 0, 0, "12", {E, C}, C},
      {"sem avanco: as duas vias num trabalho", "Impressora", 1, 0, 1, "12", {EC}, EC},
      {"sem avanco: so a via 1 ainda nao imprime", "Impressora", 1, 0, 1, "1", {}, E},
      {"sem avanco e cliente recusada: via 1 sozinha", "Impressora", 1, 0, 1, "1R", {E}, E},
      {"sem avanco: via 2 sem via retida imprime ja", "Impressora", 1, 0, 1, "2", {C}, C},
      {"com avanco e cliente recusada: nada a mais", "Impressora", 1, 0, 0, "1R", {E}, E},
      {"sem painel e manual: automatica", "Impressora", 0, 1, 0, "12", {E, C}, C},
      {"manual: nada ate o botao", "Impressora", 1, 1, 0, "12", {}, EC},
      {"manual: o botao imprime as duas vias", "Impressora", 1, 1, 1, "12B", {EC}, EC},
      {"manual sem impressora: o botao imprime", "", 1, 1, 0, "12B", {EC}, EC},
      {"manual: recusa nao imprime", "", 1, 1, 0, "1R", {}, E},
      {"manual: via 2 sozinha", "Impressora", 1, 1, 0, "2B", {C}, C},
      {"sem impressora e sem manual: so mostra", "", 1, 0, 0, "12R", {}, C},
      {"sem impressora, sem manual, sem avanco: so mostra", "", 1, 0, 1, "12", {}, C},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The recorded jobs, printer names, pane and configuration are reset for each case, while the
    // same cupom object runs all of them.
    trabalhos.clear();
    impressoras.clear();
    cupom.LimpaEditor();
    Configura(c.impressora, c.cupomtela, c.manual, c.semavancapag);
    Recibo(QStringLiteral("ESTAB@VALOR 10,00@|CLIENTE@VALOR 10,00@"));
    // '1' and '2' lay out that copy, 'R' calls ImprimeViaRetida, and any other step clicks the
    // print button.
    for (QChar p : c.passos) {
      if (p == '1' || p == '2')
        cupom.ImprimirCupom(p.digitValue(), QString());
      else if (p == 'R')
        cupom.ImprimeViaRetida();
      else
        btImprimirCupom->click();
    }
    // A wrong job count ends the whole test, not just this case, so the loop below never indexes
    // past the expected list.
    ASSERT_EQ(trabalhos.size(), c.trabalhos.size());
    for (int i = 0; i < trabalhos.size(); ++i) {
      EXPECT_EQ(impressoras[i], c.impressora);
      QStringList vias;
      // Only lines that are exactly ESTAB or CLIENTE are kept, so the order of copies inside a job
      // is compared without the header or value lines.
      for (const QString &l : TextoPdf(trabalhos[i]))
        if (l == "ESTAB" || l == "CLIENTE")
          vias << l;
      EXPECT_EQ(vias, c.trabalhos[i]) << "job " << i + 1;
    }
    QStringList vias;
    // Pane lines carry the margin, so they are matched with M and trimmed before comparing.
    for (const QString &l : Painel())
      if (l == M + "ESTAB" || l == M + "CLIENTE")
        vias << l.trimmed();
    EXPECT_EQ(vias, c.painel);
  }
}

TEST_F(Cupom, TrabalhoImpressoMostraAsLinhasDoCupomEmOrdem) {
  Configura(QStringLiteral("Impressora"), 1, 0, 0);
  Recibo(QStringLiteral(
      "COMPROVANTE DE VENDA@CARTAO 6011 XXXX XXXX 1234@VALOR: R$ 1.234,56@@AUTORIZADO@"));
  cupom.ImprimirCupom(1, QString());
  ASSERT_EQ(trabalhos.size(), 1);
  // The printed text must equal the pane's non-empty lines, simplified the same way as TextoPdf
  // does, so paper and screen match line for line.
  QStringList esperado;
  for (const QString &l : Painel())
    if (!l.trimmed().isEmpty())
      esperado << l.simplified();
  EXPECT_EQ(TextoPdf(trabalhos[0]), esperado);

  // A receipt longer than a page: every line once, in order, across the pages.
  QString longo;
  // 150 lines of the form ITEM 001 to ITEM 150 overflow one page. The second job must hold each of
  // them once and in order, and pdfinfo must report a page count starting with a digit from 2 to
  // 9.
  for (int i = 1; i <= 150; ++i)
    longo += QStringLiteral("ITEM %1@").arg(i, 3, 10, QLatin1Char('0'));
  Recibo(longo);
  cupom.ImprimirCupom(1, QString());
  ASSERT_EQ(trabalhos.size(), 2);
  // The filter keeps only the item lines, dropping the header and rules that also appear in the
  // PDF.
  QStringList itens = TextoPdf(trabalhos[1]).filter(QRegularExpression("^ITEM \\d{3}$"));
  ASSERT_EQ(itens.size(), 150) << itens.join(",").toStdString();
  for (int i = 0; i < 150; ++i)
    EXPECT_EQ(itens[i], QStringLiteral("ITEM %1").arg(i + 1, 3, 10, QLatin1Char('0')));
  EXPECT_GT(Executa("pdfinfo", {trabalhos[1]}).count(QRegularExpression("Pages:\\s+[2-9]")), 0);
}

// A text printer gets the job bold at 7 points; the pane keeps its font.
TEST_F(Cupom, FonteDoTrabalhoPeloTipoDeImpressora) {
  QFont fonte(QStringLiteral("Courier New"));
  fonte.setPointSize(12);
  Editor->setFont(fonte);
  Recibo(QStringLiteral("MMMMMMMMMM@"));

  // In each job, pdffonts tells whether a bold font was used, and pdftotext -bbox gives the body
  // word's width. Since the ten letters are monospaced, the width of a text-printer job over a
  // graphic job should be 7 / 12.
  struct Medida {
    bool negrito;
    double largura; // of ten monospaced letters: proportional to the point size
  };
  // grafica 0 is the text printer and 1 the graphic one. In both cases the pane's font must be
  // unchanged after printing.
  auto imprime = [&](int grafica) {
    trabalhos.clear();
    Configura(QStringLiteral("Impressora"), 1, 0, 0, grafica);
    cupom.ImprimirCupom(1, QString());
    EXPECT_EQ(Editor->font(), fonte);
    EXPECT_EQ(trabalhos.size(), 1);
    Medida m{Executa("pdffonts", {trabalhos.value(0)}).contains("Bold"), 0};
    // The body's word in the bounding-box output.
    const QString html = Executa("pdftotext", {"-bbox", trabalhos.value(0), "-"});
    // The word element ends just before ">MMMMMMMMMM<", so the last "<word" before that point
    // starts its tag. valor reads the quoted number after an attribute name, so xMin="10.5" gives
    // 10.5.
    const qsizetype i = html.indexOf(QStringLiteral(">MMMMMMMMMM<"));
    const qsizetype ini = html.lastIndexOf(QStringLiteral("<word"), i);
    const QString tag = html.mid(ini, i - ini);
    auto valor = [&](const QString &nome) {
      const qsizetype a = tag.indexOf(nome + "=\"") + nome.size() + 2;
      return tag.mid(a, tag.indexOf('"', a) - a).toDouble();
    };
    m.largura = valor("xMax") - valor("xMin");
    return m;
  };
  const Medida texto = imprime(0);
  // The graphic job prints at the pane's own 12 points and is the reference for both ratios.
  const Medida grafica = imprime(1);
  EXPECT_TRUE(texto.negrito);
  EXPECT_FALSE(grafica.negrito);
  ASSERT_GT(grafica.largura, 0);
  EXPECT_NEAR(texto.largura / grafica.largura, 7.0 / 12.0, 0.02);

  // The pane's font is given in pixels: on paper it keeps its screen size.
  fonte.setPixelSize(16);
  Editor->setFont(fonte);
  const Medida pixels = imprime(1);
  // 16 pixels at the pane's logical DPI is 16 * 72 / dpi points. At 96 DPI that is 12 points, a
  // ratio of 1 against the 12-point job.
  EXPECT_NEAR(pixels.largura / grafica.largura, 16.0 * 72.0 / Editor->logicalDpiY() / 12.0, 0.02);
}

TEST_F(Cupom, BotaoSemImpressoraInstaladaGravaPdf) {
  // The test relies on the real printer lookup finding no printer at all, so it is skipped when
  // any printer is installed.
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    GTEST_SKIP() << "this workstation has printers installed";
  EXPECT_EQ(btImprimirCupom->text(), QStringLiteral("Imprimir"));
  EXPECT_EQ(btImprimirCupom->toolTip().split('\n'),
            (QStringList{"Gravando o cupom em PDF na seguinte situação:", "",
                         "Quando o nome da impressora  for em branco, e a Impressão Manual ",
                         "acionada. Com um cupom a ser Impresso pelo Botão Imprimir, o sistema",
                         "pedirá o nome de um arquivo para gravar o cupom em PDF."}));

  // With the real lookup, a manual print with no printer name asks for a PDF file through the
  // injected dialog. Laying out the copies asks nothing, and an empty answer from the button
  // writes nothing.
  cupom.DefineFabricaImpressora(nullptr); // the real printer lookup
  QString resposta;
  int perguntas = 0;
  cupom.DefinePedeArquivoPdf([&](QWidget *pai) {
    EXPECT_EQ(pai, &janela);
    ++perguntas;
    return resposta;
  });
  Configura(QString(), 1, 1, 0);
  Recibo(QStringLiteral("ESTAB@|CLIENTE@"));
  cupom.ImprimirCupom(1, QString());
  cupom.ImprimirCupom(2, QString());
  EXPECT_EQ(perguntas, 0);

  // Cancelled: nothing written.
  btImprimirCupom->click();
  EXPECT_EQ(perguntas, 1);

  // Answering with a file name puts both copies into that one PDF on the next button press.
  resposta = pasta.Arquivo(QStringLiteral("cupom.pdf"));
  cupom.ImprimirCupom(1, QString());
  cupom.ImprimirCupom(2, QString());
  btImprimirCupom->click();
  EXPECT_EQ(perguntas, 2);
  const QStringList texto = TextoPdf(resposta);
  EXPECT_EQ(texto.filter(QRegularExpression("^(ESTAB|CLIENTE)$")),
            (QStringList{"ESTAB", "CLIENTE"}));

  // Automatic printing to a printer not installed asks for no file: it says
  // the printer is missing.
  QStringList caixas;
  // Boxes are answered with IDOK and their texts recorded. A named printer that is not installed
  // shows one box and asks for no file.
  TfmApl::DefineRespostaCaixa([&](const QString &t, const QString &, int) {
    caixas << t;
    return IDOK;
  });
  Configura(QStringLiteral("Inexistente"), 1, 0, 0);
  cupom.ImprimirCupom(1, QString());
  TfmApl::DefineRespostaCaixa({});
  EXPECT_EQ(perguntas, 2);
  ASSERT_EQ(caixas.size(), 1);
  EXPECT_TRUE(caixas[0].startsWith("Impressora \"Inexistente\" não encontrada"));
}

// A printer named in the configuration and not installed: nothing goes to
// another printer, the operator is told its name, and the receipt stays in
// the pane and in the last-receipt file for a reprint. A print that fails is
// told the same way.
TEST_F(Cupom, PrinterMissingOrFailingIsToldAndTheReceiptKept) {
  const QString ausente = QStringLiteral("Recibos do Balcao 7");
  // The name is first checked to be absent from the workstation's printers, so the test fails
  // rather than prints if such a printer exists.
  ASSERT_TRUE(QPrinterInfo::printerInfo(ausente).isNull());
  QStringList caixas;
  TfmApl::DefineRespostaCaixa([&](const QString &t, const QString &, int) {
    caixas << t;
    return IDOK;
  });
  const QString reimpressao =
      "\nO cupom continua na tela e pode ser reimpresso pelo menu 5 - Reimpressão.";
  Recibo(QStringLiteral("VENDA@|CLIENTE@"));

  // the workstation's own printers: the name is looked up and not found
  cupom.DefineFabricaImpressora(nullptr);
  Configura(ausente, 1, 0, 0);
  cupom.ImprimirCupom(1, QString());
  EXPECT_EQ(caixas, QStringList{"Impressora \"Recibos do Balcao 7\" não encontrada: o cupom não "
                                "foi impresso." +
                                reimpressao});
  EXPECT_EQ(Corpo().first(), M + "VENDA");
  // A fresh object reads the last-receipt file, showing the receipt was saved although nothing
  // printed.
  TCupomTela outra(pasta.Caminho(), nullptr, nullptr, nullptr);
  outra.LerCupom();
  EXPECT_EQ(outra.g_strcupom, "VENDA@|CLIENTE@");
  EXPECT_EQ(outra.g_nsu, "000123");
  // from the button too
  Configura(ausente, 1, 1, 0);
  btImprimirCupom->click();
  EXPECT_EQ(caixas.size(), 2);

  // a device that cannot take the job
  caixas.clear();
  // The job goes to a PDF under "sem-pasta", a folder the test never creates, so the print cannot
  // write its output and fails.
  cupom.DefineFabricaImpressora([this](const QString &) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pasta.Arquivo("sem-pasta/job.pdf"));
    return p;
  });
  Configura(QStringLiteral("RECIBOS"), 1, 0, 0);
  cupom.ImprimirCupom(2, QString());
  EXPECT_EQ(caixas, QStringList{"Falha ao imprimir na impressora \"RECIBOS\": o cupom não foi "
                                "impresso." +
                                reimpressao});
  // The failed copy 2 still shows in the pane with CLIENTE as its first body line.
  EXPECT_EQ(Corpo().first(), M + "CLIENTE");
  TfmApl::DefineRespostaCaixa({});
}

// The print system keeps job names in its records: the job is named by the
// program, the operation's title and the NSU, never by receipt lines.
TEST_F(Cupom, JobNameIsFixedText) {
  Configura(QStringLiteral("RECIBOS"), 1, 0, 0);
  Recibo(QStringLiteral("CARTAO 6035XXXXXXXX0011@VALOR 10,00@"));
  cupom.g_titulo = QStringLiteral("VENDA");
  // The job name shows as the PDF's Title in pdfinfo. The card digits in the receipt must appear
  // nowhere in that info.
  cupom.ImprimirCupom(1, QString());
  ASSERT_EQ(trabalhos.size(), 1);
  const QString info = Executa("pdfinfo", {trabalhos[0]});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Termora Vesk - VENDA - NSU 000123\n")))
      << info.toStdString();
  EXPECT_FALSE(info.contains("6035")) << info.toStdString();
}

} // namespace
