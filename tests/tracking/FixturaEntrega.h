#pragma once

// Notes of the delivery tests (group 1): 9701 issued 01/02/2026 08:00 by ACME to JOSE DA SILVA,
// carried by the manifest 9701 of the driver JOSE CARLOS DA SILVA; 9702 of the same day, paid
// by the sender BANCO DEMONSTRACAO, which demands delivery proofs.

#include <QString>

namespace entregatest {

inline QString fixturaNotas()
{
    return QStringLiteral(
        "delete from dbo.romaneioitem where num_doc in ('9701', '9702') or numero_seq = 9701;"
        "delete from dbo.romaneio where numero_seq in (9701, 9702, 9703);"
        "delete from dbo.nota_despacho where numero_nd in (9701, 9702);"
        "delete from dbo.cliente_fornecedor_parceiro;"
        "update dbo.cliente set comprov_entrega = 'N';"
        "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status, cpf_motorista) "
        "  values (1, 9701, 'R', 'L', '52998224725');"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, "
        "  dest_cod_cnpj_cpf, data_emissao, rem_nome, dest_nome, ext_sig_empresa_romaneio_distr, "
        "  ext_cod_romaneio_distr) values "
        "  (1, 9701, 'L', 'C', '11222333000181', '12345678909', '2026-02-01 08:00:40', 'ACME', 'JOSE', 1, 9701),"
        "  (1, 9702, 'L', 'C', '60123456000170', '12345678909', '2026-02-01 08:00', 'BANCO', 'JOSE', null, null);");
}

// An occurrence record of the note in the status given ("X" pending ... "E" resolved).
inline QString ocorrencia(int numero, const char* status)
{
    return QStringLiteral(
               "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (1, 9702, 'O', '%2');"
               "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
               "  tipo_doc, codigo_ocorr) values (1, 9702, 1, 1, '%1', 'E', '13');")
        .arg(numero)
        .arg(QLatin1String(status));
}

}  // namespace entregatest
