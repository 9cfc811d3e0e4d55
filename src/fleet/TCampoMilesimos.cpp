/*
 * Holds a field's value twice, as a number of thousandths and as its digit string, and every edit
 * changes both together so Apaga can drop the last typed digit from the string and reread the
 * number. m_mostra alone decides whether Texto shows anything, so a cleared field is blank while a
 * typed zero shows "0,000".
 */
#include "fleet/TCampoMilesimos.h"

#include "fleet/CalculoFrota.h"

qint64 TCampoMilesimos::Maximo() const {
  return m_tipo == Quantidade ? Frota::kMaxQuantidade : Frota::kMaxValorUnitario;
}

bool TCampoMilesimos::Digito(int digito) {
  if (digito < 0 || digito > 9)
    return false;
  // the check comes before the multiplication, so nothing can wrap
  if (m_valor > (Maximo() - digito) / 10)
    return false;
  // In a price field holding 9999999, a 9 passes the check because (99999999 - 9) / 10 = 9999999
  // is not exceeded, giving 99999999; any digit after that fails it.
  m_valor = m_valor * 10 + digito;
  // leading zeros add nothing: "0" then "5" is the digit string "5"
  m_digitos = QString::number(m_valor);
  m_mostra = true;
  return true;
}

bool TCampoMilesimos::Apaga() {
  if (m_digitos.isEmpty())
    return false;
  m_digitos.chop(1);
  m_valor = m_digitos.isEmpty() ? 0 : m_digitos.toLongLong();
  return true;
}

void TCampoMilesimos::Limpa() {
  m_digitos.clear();
  m_valor = 0;
  m_mostra = false;
}

bool TCampoMilesimos::Define(qint64 milesimos) {
  if (milesimos < 0 || milesimos > Maximo())
    return false;
  m_valor = milesimos;
  m_digitos = QString::number(milesimos);
  m_mostra = true;
  return true;
}

QString TCampoMilesimos::Texto() const {
  if (!m_mostra)
    return QString();
  return m_tipo == Quantidade ? Frota::FormataQuantidade(m_valor)
                              : Frota::FormataValorUnitario(m_valor);
}
