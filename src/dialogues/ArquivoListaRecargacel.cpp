/*
 * Monta and Interpreta convert between the operator list and the file's fixed-column bytes. Le
 * reads the file through ArquivoSeguro within its small limit and passes the bytes to Interpreta.
 * Grava calls Le first, only to learn whether a file that is there is unreadable, so that such a
 * file is moved aside before Monta's bytes replace it.
 */
#include "ArquivoListaRecargacel.h"

#include <QDir>
#include <QFile>

#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"

namespace ArquivoListaRecargacel {

namespace {

// Cuts, then pads on the right: "AB" at width 4 gives "AB  ", and "ABCDEF" gives "ABCD".
QString Esquerda(const QString &t, int w) {
  return t.left(w).leftJustified(w);
}

// "%3.3d" and "%5.5d": at least w digits, zero-padded
QString Numero(int n, int w) {
  // 7 at width 5 gives "00007"; a number with more digits than w is written whole, not cut.
  return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0'));
}

// Columns are 1-based and inclusive: Colunas(l, 11, 50) is the 40 characters from index 10,
// trimmed.
QString Colunas(const QString &linha, int de, int ate) {
  return linha.mid(de - 1, ate - de + 1).trimmed();
}

} // namespace

QByteArray Monta(const ArrayOfListaOperRecargacel &lista) {
  QByteArray dados;
  Ansi::Acrescenta(dados, Numero(lista.size(), 5) + QStringLiteral("\r\n"));
  for (const TRemListaOperRecargacel &op : lista) {
    if (op.codigo.isEmpty() && op.operadora.isEmpty() && op.ListaProdOperCelular.isEmpty())
      continue; // a position without an operator
    // never more product lines than the list holds
    const int n = qMax(0, qMin(op.nitem, int(op.ListaProdOperCelular.size())));
    Ansi::Acrescenta(dados, Esquerda(op.codigo, 10) + Esquerda(op.operadora, 40) + Numero(n, 3) +
                                QStringLiteral("\r\n"));
    for (int i = 0; i < n; ++i) {
      const TRemListaProdOperCelular &p = op.ListaProdOperCelular[i];
      Ansi::Acrescenta(dados, Esquerda(op.codigo, 10) + Esquerda(p.codigo, 10) +
                                  Esquerda(p.produto, 30) + Esquerda(p.valor, 10) +
                                  QStringLiteral("\r\n"));
    }
  }
  return dados;
}

ArrayOfListaOperRecargacel Interpreta(const QByteArray &dados) {
  ArrayOfListaOperRecargacel lista;
  // A file ending in CR LF splits into one final empty element, removed next so it is not taken
  // for a line.
  QStringList linhas = Ansi::DeAnsi(dados).split(QStringLiteral("\r\n"));
  if (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast();
  if (linhas.isEmpty())
    return lista;
  bool ok = false;
  // A first line that is not a number, or is negative, gives an empty list.
  const int total = Colunas(linhas[0], 1, 5).toInt(&ok);
  if (!ok || total < 0)
    return lista;
  int l = 1;
  // operators beyond the count the first line announces are not read
  while (l < linhas.size() && lista.size() < total) {
    const QString &linha = linhas[l++];
    TRemListaOperRecargacel op;
    op.codigo = Colunas(linha, 1, 10);
    op.operadora = Colunas(linha, 11, 50);
    // A count that does not parse, or is zero or less, makes the operator have no product lines.
    const int n = Colunas(linha, 51, 53).toInt(&ok);
    op.nitem = ok && n > 0 ? n : 0;
    op.SetLengthListaProdOperCelular(op.nitem);
    for (int i = 0; i < op.nitem; ++i) {
      if (l >= linhas.size()) {
        // a cut file: keep what was read, the operator with the products it has
        op.ListaProdOperCelular.resize(i);
        op.nitem = i;
        lista.append(op);
        return lista;
      }
      const QString &p = linhas[l++];
      // Columns 1 to 10 of a product line, its operator code, are not read: a product belongs to
      // the operator line above it.
      op.AdicionaProdOperCelular({Colunas(p, 11, 20), Colunas(p, 21, 50), Colunas(p, 51, 60)});
    }
    lista.append(op);
  }
  return lista;
}

ArrayOfListaOperRecargacel Le(const QString &pasta, QString *erro) {
  if (erro)
    erro->clear();
  QByteArray dados;
  switch (ArquivoSeguro::Le(QDir(pasta).filePath(kArquivo), ArquivoSeguro::kLimitePequeno, dados)) {
  case ArquivoSeguro::TLeitura::Lido:
    return Interpreta(dados);
  case ArquivoSeguro::TLeitura::Ilegivel:
    if (erro)
      *erro = ArquivoSeguro::TextoIlegivel(kArquivo, ArquivoSeguro::UltimoErro());
    break;
  case ArquivoSeguro::TLeitura::Ausente:
    break;
  }
  return {};
}

bool Grava(const QString &pasta, const ArrayOfListaOperRecargacel &lista) {
  if (lista.isEmpty())
    return false;
  const QString caminho = QDir(pasta).filePath(kArquivo);
  QString erro;
  // The list read here is thrown away; only the error text matters. If the move aside fails,
  // nothing is written.
  Le(pasta, &erro);
  if (!erro.isEmpty() && ArquivoSeguro::MoveParaOLado(caminho).isEmpty())
    return false;
  return ArquivoSeguro::Grava(caminho, Monta(lista));
}

} // namespace ArquivoListaRecargacel
