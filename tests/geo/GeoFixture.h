#pragma once

// A logged-in session for the place screens: the screens and the real lookup dialogs
// registered, and every button right of the operator on them. Tests pick rows in the lookups
// as a user does (escolhe).
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "geography/URegistroFormsGeografia.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "forms/UPesqSimples.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace geotest {

namespace user = korv::ui::user;

class GeoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsGeografia();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tabela", "Estado");
        todosDireitosNivel3("Tabela", QStringLiteral("Sigla Aérea"));
        todosDireitosNivel3("Cadastro", "Intervalo de NDs");
        todosDireitosNivel3("Tabela", "Cidade");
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
    // The next lookup of that class searches `filtro` and takes the first row found (or is
    // cancelled after the search).
    void escolhe(const QString& classe, const QString& filtro, bool cancela = false)
    {
        korvtest::escolheNaPesquisa(hook, classe, filtro, cancela);
    }
    void digita(QWidget* edit, const QString& texto, bool sai = true) { user::typeText(edit, texto, sai); }
    QStringList mensagens() const { return hook.messages(); }

    QList<QPointer<QWidget>> abertas;
};

}  // namespace geotest
