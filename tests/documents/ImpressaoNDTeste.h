/*
 * Seeds two dispatch notes before each test and removes them afterwards, so that print tests work
 * on one known pair of documents. SetUp brings up the base session first and then runs the seeding
 * script; TearDown deletes the notes while that session is still up and only then hands over to
 * the base. A derived fixture that overrides either method has to call this one and keep the same
 * nesting. Two file helpers serve byte-for-byte comparisons: one reads an expected print from the
 * source tree, the other leaves the actual bytes in the build tree.
 */
#pragma once

// A logged-in session with two seeded dispatch notes of company group 1 for the print tests:
// ND 4567, air, paid by the sender ACME, with NFs, cubage, a delivery place and values; ND 71234
// of the prefix 7, express, cash on delivery paid by the recipient.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "platform/db/Dataset.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace doctest {

// The two seeded NDs, their NF, cubage and change rows, the prefix and the postcode routes.
inline QString SementeImpressaoND()
{
    // The figures of ND 4567 agree with one another: charges of 100 + 2.5 + 10 + 15.5 + 4, less a
    // discount of 1, plus a surcharge of 5, give the total of 136, and the NFs of 1000 and 500
    // give the declared 1500. Change one and the others must follow. The recipient's postcode
    // 20010000 lies inside both overlapping ranges, R2 and R20, so a lookup by range matches two
    // routes.
    return QStringLiteral(
        "insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values (7, 'EXP-SAO', 1) on conflict do nothing;"
        "insert into dbo.rota_cep (cep_ini, cep_fim, rota) values ('20000000', '23999999', 'R2'), ('20000000', '20999999', 'R20');"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status, status_transacao,"
        " data_emissao, operador, dt_limite_entrega, cif_fob, avista, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea,"
        " rem_endereco_log, rem_endereco, rem_endereco_nr, rem_endereco_compl, rem_bairro, rem_cidade, rem_estado, rem_cep,"
        " rem_fone, rem_insest, dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_endereco_log, dest_endereco,"
        " dest_endereco_nr, dest_bairro, dest_cidade, dest_estado, dest_cep, dest_fone, dest_insest, dest_localizacao,"
        " obs_destinario, conteudo, embalagem, quant_tot_volume, quant_tot_pesoreal, quant_tot_pesotaxado,"
        " valor_tot_nota_fiscal, tipo_tabela, sig_grupoaerea, mod_aerea, sig_grupoexpressa, mod_expressa,"
        " sig_grupogeneralidade, mod_generalidade, tarifa_calc, tarifa_valor, advalorem_valor, coleta_valor,"
        " despacho_valor, entrega_valor, redespacho_valor, emergencia_valor, hotsituation_valor, embalagem_valor,"
        " suframa_valor, outros_valor, desconto_valor, acrescimo_valor, valor_tot_frete_nd, outros, observacao,"
        " observacao_coleta, local_entrega, local_entrega_endereco_log, local_entrega_endereco, local_entrega_endereco_nr,"
        " local_entrega_bairro, local_entrega_fone, local_entrega_cod_cidade, id_prefixo) values"
        " (1, 4567, 'SAO', 'N', 'E', 'OK', '2026-12-01 09:30:15', 'MARIA', '2026-12-03 18:00', 'C', 'N',"
        "  '11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', 'CGH', 'RUA', 'DAS INDUSTRIAS', '1500', 'GALPAO 2',"
        "  'JARDIM', 'SÃO PAULO', 'SP', '04500000', '1155551000', 'ISENTO', '12345678909', 'JOSE DA SILVA', 'GIG', 'RUA',"
        "  'DAS FLORES', '12', 'CENTRO', 'RIO DE JANEIRO', 'RJ', '20010000', '2135554000', null, 'C', 'PORTARIA',"
        "  'ELETRONICOS', 'CAIXA', 3, 12.5, 20, 1500, 'A', 'ACM', 1, null, null, 'ACM', 1, 'S', 100, 2.5, 10, 15.5, 0,"
        "  0, 0, 0, 0, 0, 4, 1, 5, 136, 'AE', 'FRAGIL', 'COLETAR ATE 17H', 'DEPOSITO CENTRAL', 'AV', 'BRASIL', '500',"
        "  'PENHA', '2135559999', (select codigo from dbo.cidade where descricao = 'RIO DE JANEIRO' limit 1), null),"
        " (1, 71234, 'SAO', 'N', 'E', 'OK', '2026-12-01 10:00:00', 'JOAO', null, 'F', 'S',"
        "  '11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', 'CGH', 'RUA', 'DAS INDUSTRIAS', '1500', null,"
        "  'JARDIM', 'SÃO PAULO', 'SP', '04500000', '1155551000', 'ISENTO', '12345678909', 'JOSE DA SILVA', 'GIG', 'RUA',"
        "  'DAS FLORES', '12', 'CENTRO', 'RIO DE JANEIRO', 'RJ', '20010000', '2135554000', null, 'C', null,"
        "  'DOCUMENTOS', 'ENVELOPE', 1, 0.5, 1, 0, 'E', null, null, 'PAD', 2, 'PAD', 1, 'S', 30, 0, 0, 0, 0,"
        "  0, 0, 0, 0, 0, 0, 0, 0, 30, null, null, null, null, null, null, null, null, null, null, 7);"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,"
        " valor_notafiscal) values (1, 4567, 1, '4501', 1000), (1, 4567, 2, '4502', 500);"
        "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, altura, largura,"
        " qtde_volume) values (1, 4567, 1, 50, 40, 30, 3);"
        "insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, usuario) values (1, 4567, 'CARLOS');");
}

// Leaves the prefix row in place, which the seeding allows for by ignoring a conflict on it. The
// route table is emptied whole, not just of the two seeded ranges.
inline const char* kLimpaImpressaoND = "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd in (4567, 71234);"
                                       "delete from dbo.nota_despacho_alteracoes where numero_nd = 4567; delete from dbo.rota_cep;";

class ImpressaoNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(SementeImpressaoND());
        // Blanked so that a port written earlier cannot steer the test.
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), QString());
    }
    void TearDown() override
    {
        runScript(QLatin1String(kLimpaImpressaoND));
        SessaoTest::TearDown();
    }
    // Reads without text mode, so carriage returns and escape bytes arrive untouched. A file that
    // cannot be opened gives an empty array, just as an empty file would, so a mismatch may only
    // mean that KORVELTA_SOURCE_DIR is not set.
    static QByteArray fixture(const QString& nome)
    {
        QFile arquivo(QString::fromLocal8Bit(qgetenv("KORVELTA_SOURCE_DIR")) + QStringLiteral("/tests/documents/fixtures/") + nome);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    // The bytes differ from the fixture: they are kept beside the build for a look.
    static void guardaAtual(const QString& nome, const QByteArray& bytes)
    {
        // WriteOnly truncates, so the file holds only the latest bytes kept under that name. If it
        // cannot be opened, nothing is written and no failure is raised here.
        QFile arquivo(QString::fromLocal8Bit(qgetenv("KORVELTA_BINARY_DIR")) + QStringLiteral("/") + nome + QStringLiteral(".atual"));
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(bytes);
    }
};

}  // namespace doctest
