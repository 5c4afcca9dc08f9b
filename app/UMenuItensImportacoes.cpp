#include "app/UMenuItensImportacoes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVariant>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Progress.h"
#include "platform/ui/Screen.h"

namespace {

const QString kInvalido = QStringLiteral("Arquivo inválido!");

// The field at the 1-based column with its length, trimmed.
QString campoFixo(const QString& linha, int coluna, int tamanho)
{
    return linha.mid(coluna - 1, tamanho).trimmed();
}

// "1.234,56" (the file's thousands point and decimal comma) as "1234.56"; empty stays empty.
QString valorDecimal(const QString& texto, const QString& fiscal)
{
    if (texto.isEmpty())
        return {};
    // The program's conversion swaps the two signs; the thousands sign then goes.
    QString numero = TrocaSeparadores(texto);
    numero.remove(QLatin1Char(','));
    static const QRegularExpression forma(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (!forma.match(numero).hasMatch())
        throw ErroPreFatura(QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") +
                            QStringLiteral("O valor \"%1\" da NF %2 não é um número.").arg(texto, fiscal));
    return numero;
}

QString valorInteiro(const QString& texto, const QString& fiscal)
{
    const QString numero = valorDecimal(texto, fiscal);
    return numero.section(QLatin1Char('.'), 0, 0);
}

RegistroPreFatura leRegistro(const QString& linha)
{
    RegistroPreFatura r;
    const QString numero = campoFixo(linha, 8, 7);
    r.fiscal = numero;
    if (!r.fiscal.isEmpty())
        r.fiscal[0] = QLatin1Char('0');
    if (r.fiscal.size() != 7)
        throw ErroPreFatura(QStringLiteral("Foi encontrada inconsistência no registro da NF %1.\rA NF deve ter 7 dígitos!")
                                .arg(numero));
    r.valorNF = valorDecimal(campoFixo(linha, 16, 14), numero);
    r.adValor = valorDecimal(campoFixo(linha, 31, 14), numero);
    r.taxaEntrega = valorDecimal(campoFixo(linha, 46, 14), numero);
    r.redespacho = valorDecimal(campoFixo(linha, 61, 14), numero);
    r.outros = valorDecimal(campoFixo(linha, 76, 14), numero);
    r.frete = valorDecimal(campoFixo(linha, 91, 14), numero);
    r.pesoTotal = valorInteiro(campoFixo(linha, 106, 14), numero);
    r.volTotal = valorInteiro(campoFixo(linha, 120, 15), numero);
    r.totFrete = valorDecimal(campoFixo(linha, 136, 15), numero);
    return r;
}

QJsonValue numeroOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QJsonValue() : QJsonValue(texto);
}

}  // namespace

PreFatura LePreFaturaEpson(const QByteArray& conteudo)
{
    QStringDecoder decodificador("Windows-1252");
    QString texto = decodificador.isValid() ? decodificador.decode(conteudo) : QString::fromLatin1(conteudo);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.size() < 4 || !linhas.at(1).contains(QLatin1String("VENCIMENTO")) ||
        !linhas.at(2).contains(QLatin1String("KORVELTA")) || !linhas.at(3).contains(QLatin1String("N FISCAL")))
        throw ErroPreFatura(kInvalido);
    PreFatura preFatura;
    preFatura.titulo = linhas.at(1);
    preFatura.registros.reserve(std::size_t(linhas.size()));
    for (qsizetype i = 4; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        // A blank line holds no record.
        if (linha.contains(QLatin1String("TOTAL FRETE")) || linha.trimmed().isEmpty())
            continue;
        preFatura.registros.push_back(leRegistro(linha));
    }
    return preFatura;
}

QByteArray RegistrosPreFaturaJson(const std::vector<RegistroPreFatura>& registros)
{
    QJsonArray lista;
    for (const RegistroPreFatura& r : registros) {
        lista.append(QJsonObject{{QStringLiteral("fiscal"), r.fiscal},
                                 {QStringLiteral("valor_nf"), numeroOuNulo(r.valorNF)},
                                 {QStringLiteral("ad_valor"), numeroOuNulo(r.adValor)},
                                 {QStringLiteral("taxa_entrega"), numeroOuNulo(r.taxaEntrega)},
                                 {QStringLiteral("redespacho"), numeroOuNulo(r.redespacho)},
                                 {QStringLiteral("outros"), numeroOuNulo(r.outros)},
                                 {QStringLiteral("frete"), numeroOuNulo(r.frete)},
                                 {QStringLiteral("peso_total"), numeroOuNulo(r.pesoTotal)},
                                 {QStringLiteral("vol_total"), numeroOuNulo(r.volTotal)},
                                 {QStringLiteral("tot_frete"), numeroOuNulo(r.totFrete)}});
    }
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

bool ImportaPreFaturaEpson(QWidget* dono)
{
    CursorEspera espera;
    const QString arquivo = korv::ui::DialogHost::openFileName(
        dono, QStringLiteral("Importação de Pré-Fatura Epson"),
        LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("PREFATURA_EPSON"), QDir::homePath()),
        QStringLiteral("Arquivos de Envio (*.env);;Arquivos de Texto (*.txt);;Todos os Arquivos (*)"));
    if (arquivo.isEmpty())
        return false;
    try {
        QFile entrada(arquivo);
        if (!entrada.open(QIODevice::ReadOnly))
            throw ErroPreFatura(QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") + entrada.errorString());
        const PreFatura preFatura = LePreFaturaEpson(entrada.readAll());
        entrada.close();

        const int total = int(preFatura.registros.size());
        korv::ui::Progress andamento(dono, preFatura.titulo, qMax(total, 1));
        andamento.setLabelText(QStringLiteral("Excluindo dados da tabela auxiliar... %1").arg(total));
        andamento.setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
        // Emptying and filling the table is one statement: a failure leaves the last import.
        ConsultaValor(QStringLiteral("select dbo.stored_iae_epson(cast(:registros as json))"),
                      {QString::fromUtf8(RegistrosPreFaturaJson(preFatura.registros))});
        andamento.setValue(qMax(total, 1));
        andamento.setLabelText(QStringLiteral("Pronto."));
    } catch (const ErroPreFatura& erro) {
        MensagemTitulo(dono, erro.texto(), QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    } catch (const std::exception& erro) {
        MensagemTitulo(dono,
                       QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") + QString::fromUtf8(erro.what()),
                       QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    }
    AbreFormularioPorNome(QStringLiteral("TFRelPreFatEpson"), true);
    return true;
}

void ImportaTarifaEstatica(QWidget* dono)
{
    const QString arquivo = korv::ui::DialogHost::openFileName(dono, QStringLiteral("Importação de Tarifa"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    FDMDataBase->qry->close();
    const bool faixasFixas =
        MensagemTitulo(dono,
                       QStringLiteral("A tarifa a ser importada está no modelo formalizado\r[ 0 à 25 , 26 à 50 , 51 à 300, "
                                      "301 à 500, 501 à 1000, 1001 à 99999 ]?"),
                       QStringLiteral("Korvelta"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    ConsultaValor(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0)"));
    const bool lida =
        faixasFixas
            ? ImportaPlanilhaExcel(arquivo,
                                   QStringLiteral("SIG_ORIGEMSIG_DESTINOTX_MINIMADE_0_25DE_26_50DE_51_300DE_301_500DE_"
                                                  "501_1000DE_1001_99EXCED_KILODESC_FAIXADESC_ADVALOREMDESC_TOTALDESCONTO"
                                                  "VALOR_FIXOLOCALIZACAOVL_SEDEX"),
                                   QStringLiteral("dbo.tarimporta"), dono, *FDMDataBase->ADODatabase, 16)
            : ImportaPlanilhaExcel(arquivo,
                                   QStringLiteral("SIG_ORIGEMSIG_DESTINOTX_MINIMAPESO_DEPESO_ATEVALORTX_MINIMA_PESO"),
                                   QStringLiteral("dbo.tarimporta_fxpeso"), dono, *FDMDataBase->ADODatabase, 12);
    if (!lida) {
        ConsultaValor(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(1)"));
        return;
    }
    if (faixasFixas) {
        AbreFormularioPorNome(QStringLiteral("TFImportaTarifa"), true);
        return;
    }
    // The free-band preview: the screen's own instance, marked and pointed at the other table.
    QWidget* tela = korv::ui::FormRegistry::create(QStringLiteral("TFImportaTarifa"));
    if (!tela) {
        MensagemSistema(dono, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFImportaTarifa")),
                        MB_ICONINFORMATION);
        return;
    }
    tela->setProperty("tag", 1);
    tela->setProperty("SqlVisualiza", QStringLiteral("SELECT * FROM TARIMPORTA_FXPESO"));
    korv::ui::showScreen(tela, true);
}
