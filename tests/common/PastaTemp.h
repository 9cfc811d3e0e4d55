/*
 * Wraps a QTemporaryDir and keeps its path as a string. Le, Escreve and Existe all reach files
 * through Arquivo, which joins a name to that path.
 */
#pragma once
// A temporary terminal folder for one test.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class PastaTemp {
public:
  PastaTemp();
  const QString &Caminho() const { return m_caminho; }
  QString Arquivo(const QString &nome) const { return m_caminho + "/" + nome; }
  QByteArray Le(const QString &nome) const;
  void Escreve(const QString &nome, const QByteArray &dados) const;
  bool Existe(const QString &nome) const;

private:
  // Declared before m_caminho, so the directory exists when the constructor copies its path.
  QTemporaryDir m_dir;
  QString m_caminho;
};
