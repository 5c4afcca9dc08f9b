#include "FuncaoGlobal/UValidaDocumento.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UInscricaoEstadual.h"
#include "platform/db/StoredProc.h"

namespace {

// In a mask "9" stands for a digit 0-9 and "A" for a digit or an upper-case letter; any other
// character must be there as it is.
const QString kMascaraCPF = QStringLiteral("999.999.999-99");
const QString kMascaraCNPJ = QStringLiteral("AA.AAA.AAA/AAAA-99");

bool digitoAscii(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool letraOuDigito(QChar c)
{
    return digitoAscii(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool cabeNaPosicao(QChar posicao, QChar c)
{
    if (posicao == QLatin1Char('9'))
        return digitoAscii(c);
    if (posicao == QLatin1Char('A'))
        return letraOuDigito(c);
    return c == posicao;
}

// The characters of an id written either bare or in its mask (the bare form takes the mask's
// "9" and "A" positions in order); nothing for any other text. Letters count in upper case.
std::optional<QString> digitosDoDocumento(const QString& texto, const QString& mascara)
{
    const QString id = texto.trimmed().toUpper();
    QString posicoes = mascara;
    posicoes.remove(QRegularExpression(QStringLiteral("[^9A]")));
    const QString& forma = id.size() == posicoes.size() ? posicoes : mascara;
    if (id.size() != forma.size())
        return std::nullopt;
    QString digitos;
    for (int i = 0; i < id.size(); ++i) {
        if (!cabeNaPosicao(forma.at(i), id.at(i)))
            return std::nullopt;
        if (forma.at(i) == QLatin1Char('9') || forma.at(i) == QLatin1Char('A'))
            digitos += id.at(i);
    }
    return digitos;
}

// What a character weighs in the check-digit sums: its code minus that of "0" (so a digit
// weighs its value and "A" weighs 17).
int valorDoCaractere(QChar c)
{
    return c.unicode() - u'0';
}

// Modulo 11 over the first weights.size() characters: 0 for a remainder below 2, else 11 minus it.
int digitoVerificador(const QString& digitos, const std::vector<int>& pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += valorDoCaractere(digitos.at(int(i))) * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool todosIguais(const QString& digitos)
{
    return digitos.count(digitos.front()) == digitos.size();
}

// Both check digits: the first from the characters before it, the second from those and the first.
bool confereDigitos(const QString& digitos, const std::vector<int>& pesosPrimeiro,
                    const std::vector<int>& pesosSegundo)
{
    const int tamanho = int(digitos.size());
    return !todosIguais(digitos) &&
           digitoVerificador(digitos, pesosPrimeiro) == valorDoCaractere(digitos.at(tamanho - 2)) &&
           digitoVerificador(digitos, pesosSegundo) == valorDoCaractere(digitos.at(tamanho - 1));
}

}  // namespace

bool ValidaCPF(const QString& texto)
{
    const auto digitos = digitosDoDocumento(texto, kMascaraCPF);
    return digitos && confereDigitos(*digitos, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCNPJ(const QString& texto)
{
    const auto digitos = digitosDoDocumento(texto, kMascaraCNPJ);
    return digitos && confereDigitos(*digitos, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                     {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCNPJCPFColeta(const QString& documento)
{
    const bool temFormaDeCNPJ = digitosDoDocumento(documento, kMascaraCNPJ).has_value();
    const bool valido = temFormaDeCNPJ ? ValidaCNPJ(documento) : ValidaCPF(documento);
    ExecutaSql(valido ? QStringLiteral("select dbo.Stored_Autorizar_Emissao_ND_Coleta_CNPJ(:cnpj)")
                      : QStringLiteral("select dbo.Stored_Impedir_Emissao_ND_Coleta_CNPJ(:cnpj)"),
               {documento.trimmed()}, EXECUTA_COMANDO);
    return valido;
}

bool ValidaInscricaoEstadual(const QString& numero, const QString& uf)
{
    static const QRegularExpression pontuacao(QStringLiteral("[,\\-./]"));
    const QString limpo = QString(numero).remove(pontuacao).trimmed();
    if (limpo.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return true;
    return ConsisteInscricaoEstadual(limpo, uf);
}

namespace {

// The postal register's answer to a search by postal code ("C") or by street, city and state
// ("E"); `endereco` is emptied first and filled when found.
bool consultaCEP(const QString& tipo, const QString& cep, const QString& rua, const QString& cidade,
                 const QString& uf, EnderecoCEP& endereco)
{
    CursorEspera espera;
    endereco = {};
    korv::db::StoredProc stored(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_CEP"));
    korv::db::Params& params = stored.parameters();
    params.byName(QStringLiteral("@TIPO")).value = tipo;
    params.byName(QStringLiteral("@CEP")).value = QString(cep).remove(QRegularExpression(QStringLiteral("\\D")));
    params.byName(QStringLiteral("@ENDERECO")).value = rua;
    params.byName(QStringLiteral("@CIDADE")).value = cidade;
    params.byName(QStringLiteral("@UF")).value = uf;
    stored.execute();
    if (params.byName(QStringLiteral("@RETORNA")).asString().trimmed() != QLatin1String("SIM"))
        return false;
    const auto texto = [&](const char* nome) { return params.byName(QString::fromLatin1(nome)).asString(); };
    endereco.cep = texto("@RETCEP").trimmed();
    endereco.endereco = texto("@RETENDERECO");
    endereco.logAbrev = texto("@RETLOG_ABREV");
    endereco.uf = texto("@RETUF");
    endereco.bairro = texto("@RETBAIRRO");
    endereco.cidade = texto("@RETCIDADE");
    endereco.siglaAerea = texto("@RETSIGLAAEREA");
    endereco.localizacao = texto("@RETLOCALIZACAO");
    const QString codigo = texto("@RETCODIGO").trimmed();
    if (!codigo.isEmpty() && codigo != QLatin1String("0"))
        endereco.codCidade = codigo.toInt();
    return true;
}

}  // namespace

bool BuscaCEP(const QString& cep, EnderecoCEP& endereco)
{
    return consultaCEP(QStringLiteral("C"), cep, {}, {}, {}, endereco);
}

bool BuscaCEPPorEndereco(const QString& rua, const QString& cidade, const QString& uf, EnderecoCEP& endereco)
{
    return consultaCEP(QStringLiteral("E"), {}, rua, cidade, uf, endereco);
}

bool BuscaCEPGenerico(const QString& cep, EnderecoCEP& endereco)
{
    endereco = {};
    QueryPtr achado = ExecutaSql(QStringLiteral("select cidade, uf from dbo.view_pesquisa_cep_generico where cep = :cep"),
                                 {QString(cep).remove(QRegularExpression(QStringLiteral("\\D")))});
    if (achado->isEmpty())
        return false;
    endereco.cep = cep;
    endereco.cidade = achado->fieldByName(QStringLiteral("CIDADE")).asString();
    endereco.uf = achado->fieldByName(QStringLiteral("UF")).asString();
    return true;
}
