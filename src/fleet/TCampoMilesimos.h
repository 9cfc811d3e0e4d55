#pragma once
// What the quantity and unit-price fields of the fleet sale hold: the digits
// the operator typed, read as thousandths. Typing 4, 5, 9, 9 gives 0,004,
// 0,045, 0,459 and 4,599; Backspace drops the last digit. A digit that would
// take the value past the field's maximum is refused and changes nothing.
#include <QString>

class TCampoMilesimos {
public:
  enum TTipo { Quantidade, ValorUnitario };
  explicit TCampoMilesimos(TTipo tipo) : m_tipo(tipo) {}

  // False when the digit was refused (the field is full).
  bool Digito(int digito);
  // False when there was no digit to remove.
  bool Apaga();
  void Limpa();
  // Sets the value as if typed; false (field unchanged) beyond the maximum or negative.
  bool Define(qint64 milesimos);

  // No digit typed since the field was last cleared.
  bool Vazio() const { return m_digitos.isEmpty(); }
  qint64 Valor() const { return m_valor; }
  qint64 Maximo() const;
  // The value as the field shows it ("#0.000" or "#,###0.000"); empty while
  // the field was never typed in.
  QString Texto() const;

private:
  TTipo m_tipo;
  QString m_digitos;
  qint64 m_valor = 0;
  bool m_mostra = false; // a key was pressed since the last Limpa
};
