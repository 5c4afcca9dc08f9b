#pragma once

// The archive world plus the agents' pouches: seal LT-50 closes pouch AGS/50, not received yet,
// with three dispatch notes of group 1 (5001 paid by 60123456000170, 5004 by another branch of
// the same root, 5002 by 11222333000181) and the signed DANFE attached to 5001, whose payer
// requires it; pouch AGS/51 was received with nothing in it.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "archive/telas/URecebeProtocoloDistribuicaoInterna.h"
#include "forms/UComboGeral.h"
#include "platform/db/Dataset.h"
#include "tests/archive/ArquivoFixture.h"

namespace malotetest {

using arquivotest::S;
namespace user = korv::ui::user;

class MaloteTest : public arquivotest::ArquivoTest {
protected:
    void SetUp() override
    {
        ArquivoTest::SetUp();
        // The clerk reaches the protocol screen from the menu.
        liberaItemMenu(S("Arquivo"), S("Protocolo de Distribuição Interna"));
        runScript(S(R"sql(
delete from dbo.malote_agentes; delete from dbo.cliente_comprovantes; delete from dbo.awb_lacre;
delete from dbo.lacre where serie_lacre in ('LT-50', 'NOVO-1');
update dbo.nota_despacho set cif_fob = 'C', rem_cod_cnpj_cpf = case numero_nd when 5001 then '60123456000170'
  when 5004 then '60123456000251' else '11222333000181' end where cod_grupoempresa = 1;
insert into dbo.lacre (serie_lacre) values ('LT-50');
insert into dbo.malote_agentes (sig_origem, sequencia, id_lacre, status_doc)
select 'AGS', 50, id_lacre, 'L' from dbo.lacre where serie_lacre = 'LT-50';
insert into dbo.malote_agentes (sig_origem, sequencia, status_doc) values ('AGS', 51, 'E');
insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto)
select 'AGS', 50, v.item, 'SAO', v.nd, d.id_docto
  from (values (1, '5001', 'ND'), (2, '5002', 'ND'), (3, '5004', 'ND'), (4, '5001', 'DANFE')) v (item, nd, tipo)
  join dbo.docto_diversos d on d.sigla_docto = v.tipo;
insert into dbo.malote_agentes_item_anexo (sig_origem, seq_malote, seq_item_malote, seq_anexo) values ('AGS', 50, 1, 4);
insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, id_regra, tp_nd)
select '60123456000170', id_docto, 0, 1, true from dbo.docto_diversos where sigla_docto = 'DANFE';
)sql"));
    }

    TFRecebeProtocoloDistribuicaoInterna& abreProtocolo()
    {
        return abre<TFRecebeProtocoloDistribuicaoInterna>("TFRecebeProtocoloDistribuicaoInterna");
    }
    // Looks up by the radio button given, as the clerk does.
    static void pesquisa(TFRecebeProtocoloDistribuicaoInterna& tela, QRadioButton* tipo, const QString& numero,
                         const QString& origem = {})
    {
        user::click(tipo);
        if (!origem.isEmpty())
            tela.cbOrigem->setCurrentText(origem);
        user::clearText(tela.edtMalote);
        user::typeText(tela.edtMalote, numero);
        user::click(tela.ExecutarBtn);
    }
    // The receiver picker answered with the first user listed.
    void escolheReceptor()
    {
        hook.answerDialog(QStringLiteral("TFComboGeral"), [](QWidget& janela) {
            auto& combo = dynamic_cast<TFComboGeral&>(janela);
            combo.cbLista->setCurrentIndex(0);
            user::click(combo.BtnOk);
            return combo.result();
        });
    }
    // "item:status:protocol" of pouch AGS/50 ("-" without a protocol).
    QString itens()
    {
        korv::db::Dataset linhas(&main(), QStringLiteral("select item || ':' || status_malote_item || ':' || "
                                                         "coalesce(seq_prot::text, '-') from dbo.malote_agentes_item "
                                                         "where sig_origem = 'AGS' and sequencia = 50 order by item"));
        QStringList valores;
        for (linhas.open(); !linhas.eof(); linhas.next())
            valores << linhas.field(0).asString();
        return valores.join(QLatin1Char(','));
    }
    // Pouch AGS/50 received: items 1 and 2 under one protocol, 3 and 4 under another.
    void protocolaEmDois()
    {
        runScript(S(R"sql(
update dbo.malote_agentes set status_doc = 'E' where sig_origem = 'AGS' and sequencia = 50;
insert into dbo.malote_protocolo (seq_prot, sig_origem, seq_malote, receptor) values
  (9001, 'AGS', 50, 'ANA / ARQUIVO'), (9002, 'AGS', 50, 'RUI / FISCAL');
update dbo.malote_agentes_item set status_malote_item = 'A', seq_prot = case when item <= 2 then 9001 else 9002 end
 where sig_origem = 'AGS' and sequencia = 50;
)sql"));
    }
};

}  // namespace malotetest
