/*
 * Puts a shared test database into one known state before each test, then lets tests open screens
 * by class name and read the outcome back with SQL. SetUp starts the base session, registers the
 * forms and grants the archive rights before it rewrites the tables. Screens opened through abre
 * are remembered in abertas, and TearDown closes them while the session still exists. The hook and
 * the valor and runScript calls come from the base class, so its SetUp has to run first and its
 * TearDown last.
 */
#pragma once

// A logged-in session with a small archive world: dispatch notes delivered and not, a cancelled
// one, one on a road transport document, an air waybill with its electronic document, an invoice
// with its receipt, and box 1 with bag 1.
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "archive/UArquivoDocumentos.h"
#include "archive/telas/URegistroFormsArquivo.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace arquivotest {

namespace user = korv::ui::user;

// Decodes as UTF-8, so accented literals compare equal to the text the screens show.
inline QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The access key of the fixture's air waybill.
inline const QString kChaveAWB = QStringLiteral("35261112345678000190570010000000011000000010");

// A derived fixture calls this SetUp before adding rows of its own, because this one deletes what
// the tables hold.
class ArquivoTest : public cadtest::SessaoTest {
protected:
    // The script deletes from the dependent tables first (documents, bags, boxes; invoice items
    // before invoices) and inserts boxes before bags and invoices before their items. Keep that
    // order when adding a table.
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Registered before a test body runs, since abre finds a screen by its class name.
        RegistraFormsPesquisa();
        RegistraFormsArquivo();
        RegistraFormsDespacho();
        todosDireitosNivel3("Arquivo", "Arquivo de Documentos");
        LimpaRetornoPesquisa(1, 10);
        // The suite shares one database: each test starts from the same world.
        runScript(S(
            "delete from dbo.arquivo_documentos; delete from dbo.arquivo_sacos; delete from dbo.arquivo_caixas;"
            "delete from dbo.arquivo_confirmacao_entrega; delete from dbo.tblsmtpmail; delete from dbo.configemail;"
            "delete from dbo.faturaitem; delete from dbo.fatura; delete from cte.icms00; delete from cte.aereo;"
            "delete from dbo.awb; delete from dbo.nota_despacho;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
            "  ext_data_entrega_realizada, ext_recebedor, ext_cod_ctrc, ext_cod_awb) values "
            " (1, 5001, 'SAO', '2026-01-05', 'E', '2026-01-10 10:30', 'JOAO', null, '12345678'),"
            " (1, 5002, 'SAO', '2026-01-05', 'P', null, null, null, null),"
            " (1, 5003, 'SAO', '2026-01-05', 'C', null, null, null, null),"
            " (1, 5004, 'SAO', '2026-01-05', 'E', '2026-01-12 09:00', 'ANA', 7001, null);"
            "insert into dbo.awb (awb, sig_transportadora, data_chegada, ds_resp_retirada, aliquota_icms, icms, "
            "  total_awb, lacre, status) values ('12345678', 'CAN', '2026-02-01 08:00', 'MARIA', 12, 10, 100, "
            "  'LACRE-77', 'L'), ('87654321', 'CAN', null, null, 4, 0, 0, null, 'L');"
            "insert into cte.aereo (idide, chave, sig_transportadora, sig_awb) values "
            " (1, '35261112345678000190570010000000011000000010', 'CAN', '12345678');"
            "insert into cte.icms00 (idide, cst, vbc, picms, vicms) values (1, '00', 100, 12, 10);"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, "
            "  data_vencimento, data_recebida, recebedor_nome) values "
            " (1, 800, 'C', 'BB', '60123456000170', '2026-01-01', '2026-02-01', '2026-03-03 09:00', 'CARLA'),"
            " (1, 801, 'C', 'BB', '60123456000170', '2026-01-01', '2026-02-01', null, null);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 800, 1, 5001);"
            "insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario) values (1, 'CAIXA UM', 'OPERADOR'), "
            " (2, 'CAIXA DOIS', 'OPERADOR');"
            "insert into dbo.arquivo_sacos (cod_caixa, cod_saco, descricao) values (1, 1, 'SACO UM'), (2, 1, 'SACO');"
            "insert into dbo.configemail (dsform, cdsessao, emaillist) values "
            " ('TFCadArquivo', 'ARQUIVO', 'arquivo@korvelta.test'),"
            " ('TFCadArquivo', 'DIVERGENCIA_ENTREGA', 'qualidade@korvelta.test');"));
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so a screen already deleted during
        // the test is skipped.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        // Runs the events queued by the closing before the base class ends the session.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // T must be the class registered under that name, as the cast result is used as a reference.
    template <class T>
    T& abre(const QString& classe)
    {
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(classe, false));
        abertas << tela;
        return *tela;
    }
    QStringList mensagens() const { return hook.messages(); }
    qint64 conta(const QString& sql, const QVariantList& valores = {})
    {
        return valor(sql, valores).toLongLong();
    }
    // The delivery of a note: "dd/MM/yyyy hh:mm|receiver" ("|" when none).
    QString entrega(int nd)
    {
        // In SQL, joining null to a text gives null, hence a coalesce on each side: note 5001
        // gives "10/01/2026 10:30|JOAO" and note 5002 still gives "|".
        return valor("select coalesce(to_char(ext_data_entrega_realizada, 'DD/MM/YYYY HH24:MI'), '') || '|' || "
                     "coalesce(ext_recebedor, '') from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n",
                     {nd})
            .toString();
    }

    QList<QPointer<QWidget>> abertas;
};

}  // namespace arquivotest
