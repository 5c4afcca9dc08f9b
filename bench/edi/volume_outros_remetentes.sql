-- The note table grown with other shippers' notes to 2,000,000, beside the data interchange's own
-- volumes (the notes from 10,000,001). Parts as in the other volume files.

-- @part other shippers
-- @done select count(*) >= 2000000 from dbo.nota_despacho
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, dest_estado,
                               cif_fob, valor_tot_frete_nd, quant_tot_pesotaxado, quant_tot_volume)
select 1, 10000000 + n, 'SAO', '1', localtimestamp - (n % 700) * interval '1 day', 'E', 10000000 + n,
       lpad((n % 5000)::text, 8, '0') || '000100', 'OUTRO', '12345678000195', 'DESTINO', 'SP', 'C', 50 + n % 97,
       1 + n % 30, 1
  from generate_series(1, 2000000) n on conflict do nothing;
