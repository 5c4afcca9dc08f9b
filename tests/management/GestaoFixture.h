#pragma once

// A logged-in session with the screens of the result analysis registered; each test starts
// without sellers, types, loss records or cases.
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UPesqSimples.h"
#include "management/telas/URegistroFormsGestao.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace gestaotest {

namespace user = korv::ui::user;

inline QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

class GestaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsGestao();
        LimpaRetornoPesquisa(1, 10);
        runScript(S("delete from dbo.vendedor_cliente; update dbo.vendedor set codigo_supervisor = null; "
                    "delete from dbo.vendedor; delete from dbo.nota_despacho_prejuizo; "
                    "delete from dbo.analise_resultado_tipo_ocorrencia;"));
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
    // Every button right of a level-4 screen, effective now.
    void todosDireitosNivel4(const QString& nivel2, const QString& nivel3, const QString& nivel4)
    {
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(S("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', :n2, :n3, :n4, :b, 'S') "
                           "on conflict do nothing"),
                         {UsuarioLogadoCurto, nivel2, nivel3, nivel4, QString::fromLatin1(botao)});
        RecarregaDireitosSessao(&main());
    }
    // The next configurable lookup searches `texto` in its edit `edit` and confirms its first row
    // (or is cancelled); `oferecidos` gets the number of rows it listed.
    void escolheNaComplexa(const QString& texto, int edit = 1, bool cancela = false, int* oferecidos = nullptr)
    {
        hook.answerDialog(S("TFPesqComplexa"), [texto, edit, cancela, oferecidos](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
            if (!texto.isEmpty())
                user::typeText(pesquisa.Edt(edit), texto, false);
            user::click(pesquisa.BotaoPesquisa);
            if (oferecidos)
                *oferecidos = pesquisa.QrySelecao->isActive() ? pesquisa.QrySelecao->recordCount() : 0;
            user::click(cancela ? pesquisa.btnFechar : pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
};

}  // namespace gestaotest
