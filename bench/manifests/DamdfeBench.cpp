// The DAMDFE of a manifest's MDF-e drawn on the workstation from the XML the web application
// answers, as the issue and "Visualizar MDF-e" write it into the MDF-e folder: a manifest with one
// fiscal document and a full one with 300 (several pages). Needs no database.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "FuncaoGlobal/UMDFe.h"

namespace {

const QString kChave = QStringLiteral("35261201234567000101580010000000011114082910");

QString xmlComDocumentos(int documentos)
{
    QString notas;
    for (int i = 1; i <= documentos; ++i)
        notas += QStringLiteral("<infNFe><chNFe>3526121122233300018155001%1</chNFe></infNFe>").arg(i, 19, 10, QLatin1Char('0'));
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc><MDFe><infMDFe Id=\"MDFe%1\"><ide><mod>58</mod>"
               "<serie>1</serie><nMDF>1</nMDF><dhEmi>2026-12-19T10:00:00</dhEmi><UFIni>SP</UFIni><UFFim>SP</UFFim></ide>"
               "<emit><CNPJ>01234567000101</CNPJ><xNome>KORVELTA SAO PAULO</xNome></emit><infModal><rodo><veicTracao>"
               "<placa>KVT1A23</placa><condutor><xNome>JOSE CARLOS DA SILVA</xNome><CPF>52998224725</CPF></condutor>"
               "</veicTracao></rodo></infModal><infDoc><infMunDescarga>%2</infMunDescarga></infDoc>"
               "<tot><qNFe>%3</qNFe><vCarga>150000.00</vCarga></tot></infMDFe><infMDFeSupl>"
               "<qrCodMDFe>https://consulta.mdfe?chMDFe=%1&amp;tpAmb=1</qrCodMDFe></infMDFeSupl></MDFe>"
               "<protMDFe><infProt><chMDFe>%1</chMDFe><cStat>100</cStat><nProt>135260000000001</nProt></infProt>"
               "</protMDFe></mdfeProc>")
        .arg(kChave, notas)
        .arg(documentos);
}

void BM_DesenhaDamdfe(benchmark::State& state)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    const QString xml = xmlComDocumentos(int(state.range(0)));
    for (auto _ : state) {
        if (GravaDamdfeMdfe(xml).isEmpty())
            state.SkipWithError("the DAMDFE was not written");
    }
}
BENCHMARK(BM_DesenhaDamdfe)->Arg(1)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
