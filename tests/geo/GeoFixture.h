#pragma once

// A logged-in session for the place screens: the screens registered, every button right of
// the operator on them, and the simple lookups stood in for by plain windows that the test
// answers through the dialog hook (the real ones are tested with the lookups).
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "geography/URegistroFormsGeografia.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace geotest {

namespace user = korv::ui::user;

class GeoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsGeografia();
        for (const char* classe :
             {"TFPesqSimplesEstado", "TFPesqSimplesPais", "TFPesqSimplesAgente", "TFPesqSimplesSiglaAerea",
              "TFPesqSimplesCidade", "TFPesqSimplesGrupoEmpresa"}) {
            const QString nome = QLatin1String(classe);
            korv::ui::FormRegistry::add(nome, [nome] {
                auto* pesquisa = new QWidget;
                pesquisa->setObjectName(nome);
                return pesquisa;
            });
        }
        todosDireitosNivel3("Tabela", "Estado");
        todosDireitosNivel3("Tabela", QStringLiteral("Sigla Aérea"));
        todosDireitosNivel3("Cadastro", "Intervalo de NDs");
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            main().execute(
                "insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Tabela', "
                "'Cidade', 'Cidade', :b, 'S') on conflict do nothing",
                {QLatin1String(botao)});
        RecarregaDireitosSessao(&main());
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    template <class T>
    T& abre(const QString& classe)
    {
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(classe, false));
        abertas << tela;
        return *tela;
    }
    // The next lookup of that class answers these registers (none: cancelled).
    void responde(const QString& classe, const QStringList& registros = {})
    {
        hook.answerDialog(classe, [registros](QWidget&) {
            for (int n = 1; n <= 5; ++n)
                RetornoPesquisa(n) = registros.value(n - 1);
            return registros.isEmpty() ? 0 : 1;
        });
    }
    void digita(QWidget* edit, const QString& texto, bool sai = true) { user::typeText(edit, texto, sai); }
    QStringList mensagens() const { return hook.messages(); }

    QList<QPointer<QWidget>> abertas;
};

}  // namespace geotest
