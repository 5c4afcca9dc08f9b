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

const QString kMascaraCPF = QStringLiteral("999.999.999-99");
const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99");

// The digits of an id written either as `tamanho` digits or in its mask (a "9" stands for a
// digit, any other character must be there as it is); nothing for any other text.
std::optional<QString> digitosDoDocumento(const QString& texto, int tamanho, const QString& mascara)
{
    const QString id = texto.trimmed();
    if (id.size() == tamanho)
        return std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); }) ? std::optional(id)
                                                                                        : std::nullopt;
    if (id.size() != mascara.size())
        return std::nullopt;
    QString digitos;
    for (int i = 0; i < id.size(); ++i) {
        const bool esperaDigito = mascara.at(i) == QLatin1Char('9');
        if (esperaDigito != id.at(i).isDigit() || (!esperaDigito && id.at(i) != mascara.at(i)))
            return std::nullopt;
        if (esperaDigito)
            digitos += id.at(i);
    }
    return digitos;
}

// Modulo 11 over the first weights.size() digits: 0 for a remainder below 2, else 11 minus it.
int digitoVerificador(const QString& digitos, const std::vector<int>& pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += digitos.at(int(i)).digitValue() * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool todosIguais(const QString& digitos)
{
    return digitos.count(digitos.front()) == digitos.size();
}

// Both check digits: the first from the digits before it, the second from those and the first.
bool confereDigitos(const QString& digitos, const std::vector<int>& pesosPrimeiro,
                    const std::vector<int>& pesosSegundo)
{
    const int tamanho = int(digitos.size());
    return !todosIguais(digitos) &&
           digitoVerificador(digitos, pesosPrimeiro) == digitos.at(tamanho - 2).digitValue() &&
           digitoVerificador(digitos, pesosSegundo) == digitos.at(tamanho - 1).digitValue();
}

}  // namespace

bool ValidaCPF(const QString& texto)
{
    const auto digitos = digitosDoDocumento(texto, 11, kMascaraCPF);
    return digitos && confereDigitos(*digitos, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCNPJ(const QString& texto)
{
    const auto digitos = digitosDoDocumento(texto, 14, kMascaraCNPJ);
    return digitos && confereDigitos(*digitos, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                     {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCNPJCPFColeta(const QString& documento)
{
    const bool temFormaDeCNPJ = digitosDoDocumento(documento, 14, kMascaraCNPJ).has_value();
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
