/*
 * Prepares a session whose user may include, change and delete in the services register, then
 * hands the tests one shared form. The rights are written and reloaded in SetUp, before hub() can
 * open the form, and TearDown closes it before the session ends.
 */
#pragma once

// A logged session with the rights of the services screens, and the services hub they open
// from, closed after each test.

#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tariffs/UServicos.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace servicostest {

class ServicosSessaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        LimpaRetornoPesquisa(1, 10);
        // The upsert sets a row already there to 'S', so an earlier refusal of the same button
        // does not survive.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tarifa', "
                                          "'Serviços', 'Cadastro de Serviços', :b, 'S') on conflict (cod_grupoempresa, usuario, "
                                          "desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn) "
                                          "do update set enabled_btn = 'S'"),
                           {UsuarioLogadoCurto, QLatin1String(botao)});
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        if (m_hub)
            m_hub->close();
        korv::ui::user::processEvents();
        SessaoTest::TearDown();
    }
    TFServicos& hub()
    {
        // The pointer turns null once the form is destroyed, so the next call opens a new one.
        if (!m_hub)
            m_hub = qobject_cast<TFServicos*>(AbreFormularioPorNome(QStringLiteral("TFServicos"), false));
        return *m_hub;
    }

    QPointer<TFServicos> m_hub;
};

}  // namespace servicostest
