// A program installed without its printing module: printing says why and prints nothing. The
// ctest entry runs the report tests against a copy of the report library in a folder without
// the module (CMakeLists.txt).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"

namespace {

TEST(ImpressaoSemModulo, AvisaPorQueENaoImprime)
{
    if (qEnvironmentVariableIsEmpty("KORVELTA_SEM_MODULO_IMPRESSAO"))
        GTEST_SKIP() << "runs only in its ctest entry, where the printing module cannot be found";
    korv::report::Relatorio relatorio(korv::report::LeDefinicao(R"({"nome": "Sem impressora"})"));
    QTemporaryDir pasta;
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    korv::report::DefineImpressoraArquivo(impresso);
    korv::ui::ScopedDialogHook hook;
    for (const bool comDialogo : {true, false}) {
        hook.clear();
        EXPECT_FALSE(korv::report::ImprimeRelatorio(relatorio, comDialogo));
        ASSERT_EQ(hook.shown().size(), 1u) << "only the warning, no print dialog";
        EXPECT_EQ(hook.shown()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Não foi possível imprimir: o módulo de impressão "
                                                       "(korvelta-impressao.so) não foi instalado com o programa."));
    }
    korv::report::DefineImpressoraArquivo({});
    EXPECT_FALSE(QFile::exists(impresso));
}

}  // namespace
