-- The statuses a return-file model may export: the occurrence codes of the cargo history.
create view dbo.cod_historico_carga as
select o.cod_ocorrencia as cod, o.descricao as operacao
  from dbo.ocorrencia o;

-- The objects a return-file model may read its data from: the relations of the schema oen.
create view dbo.view_objetos as
select c.relname::varchar(80) as name, c.oid::integer as id
  from pg_class c
 where c.relnamespace = 'oen'::regnamespace
   and c.relkind in ('r', 'v', 'm');

-- Their columns, with the type words of the layout designer: "integer", "varchar", "char",
-- "datetime", "money" (numeric of four decimals), "float".
create view dbo.view_objetos_colunas as
select c.relname::varchar(80) as objeto,
       a.attname::varchar(50) as coluna,
       (case
          when t.typname in ('int2', 'int4', 'int8') then 'integer'
          when t.typname in ('varchar', 'text', 'citext', 'name') then 'varchar'
          when t.typname = 'bpchar' then 'char'
          when t.typname in ('timestamp', 'timestamptz', 'date') then 'datetime'
          when t.typname = 'numeric' and information_schema._pg_numeric_scale(a.atttypid, a.atttypmod) = 4 then 'money'
          when t.typname in ('numeric', 'float4', 'float8') then 'float'
          else t.typname::text
        end)::varchar(20) as tipo,
       a.attnum::integer as posicao
  from pg_class c
  join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
  join pg_type t on t.oid = a.atttypid
 where c.relnamespace = 'oen'::regnamespace
   and c.relkind in ('r', 'v', 'm');

-- The occurrences of the dispatch notes, by shipper: the data source the return-file models of
-- the occurrence export read.
create view oen.ocorrencias_nd as
select n.rem_cod_cnpj_cpf as cod_cnpj_cpf,
       n.rem_nome,
       n.numero_nd,
       n.cod_grupoempresa,
       h.data_hora,
       h.cod_ocorrencia as cod_historico,
       o.descricao as ds_ocorrencia,
       h.observacao,
       n.dest_cod_cnpj_cpf,
       n.dest_nome,
       n.dest_cidade,
       n.dest_estado,
       n.data_emissao,
       n.valor_tot_frete_nd,
       n.quant_tot_volume
  from dbo.historico_carga h
  join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero
  left join dbo.ocorrencia o on o.cod_ocorrencia = h.cod_ocorrencia
 where h.tipo = 'E';

-- The transport documents a CONEMB file lists, one per dispatch note that has one. Until the
-- transport-document registers have their own tables, a note's document is its CTRC number or,
-- without one, its house number, with the note's own figures; this view is the one place that
-- says so.
create view dbo.view_conemb_documento as
select n.cod_grupoempresa,
       n.numero_nd,
       n.rem_cod_cnpj_cpf,
       n.rem_nome,
       coalesce(n.sigla_grupoempresa, '') as filial,
       coalesce(n.serie_doc_fiscal, '') as serie,
       coalesce(n.ext_cod_ctrc::bigint,
                nullif(regexp_replace(coalesce(n.ext_cod_house, ''), '[^0-9]', '', 'g'), '')::bigint) as numero_documento,
       n.data_emissao,
       coalesce(n.cif_fob, 'C') as cif_fob,
       coalesce(n.quant_tot_pesotaxado, 0) as peso_taxado,
       coalesce(n.valor_tot_frete_nd, 0) as valor_frete,
       coalesce(n.ext_valor_icms, 0) as valor_icms,
       coalesce(n.ext_aliq_icms, 0) as aliq_icms,
       coalesce(n.valor_tot_nota_fiscal, 0) as valor_mercadoria,
       coalesce(n.dest_cod_cnpj_cpf, '') as dest_cod_cnpj_cpf,
       coalesce(n.dest_nome, '') as dest_nome,
       coalesce(n.dest_estado, '') as dest_estado,
       coalesce(n.quant_tot_volume, 0) as volumes,
       coalesce(n.ext_cod_awb, '') as awb
  from dbo.nota_despacho n
 where (n.ext_cod_ctrc is not null or coalesce(n.ext_cod_house, '') <> '')
   and coalesce(n.status, '') <> 'C';

-- The return-file models as their lookup lists them (never the FTP password).
create view dbo.view_pesquisa_oen_config as
select c.codigo, c.datasource, c.email, c.host, c.dir, c.narq from dbo.oen_config c;

-- The Suframa manifest files' rows: one per NF of an active house document, with the fields of
-- the sender's record already at their widths (database/edi/SUFRAMA.md): tax id 14 digits,
-- name 35, state registration 14, state 2, address 50, CEP 8; the recipient's incentive "S" or
-- "N" (1) and Suframa registration.
create view dbo.view_arquivo_txt_suframa as
select h.cod_grupoempresa_doc, h.serie_doc_fiscal, h.cod_house as ext_cod_house,
       lpad(regexp_replace(coalesce(n.rem_cod_cnpj_cpf, ''), '[^0-9]', '', 'g'), 14, '0')::varchar(14) as rem_cod_cnpj_cpf,
       rpad(coalesce(n.rem_nome, ''), 35)::varchar(35) as rem_nome,
       rpad(coalesce(r.insc_est, ''), 14)::varchar(14) as rem_insc_est,
       rpad(coalesce(n.rem_estado, ''), 2)::varchar(2) as rem_estado,
       rpad(btrim(concat_ws(' ', nullif(btrim(n.rem_endereco_log), ''), nullif(btrim(n.rem_endereco), ''),
                            nullif(btrim(n.rem_endereco_nr), ''), nullif(btrim(n.rem_endereco_compl), ''))), 50)::varchar(50)
         as rem_endereco,
       rpad(coalesce(n.rem_cep, ''), 8)::varchar(8) as rem_cep,
       n.dest_cod_cnpj_cpf, n.dest_cep, n.data_emissao, n.ext_cod_fiscal, n.valor_tot_nota_fiscal,
       n.quant_tot_pesotaxado, n.ext_base_calculo, n.ext_valor_icms, n.valor_tot_frete_nd,
       nf.numero_notafiscal, nf.data_notafiscal, nf.valor_notafiscal,
       (case when d.incentivo then 'S' else 'N' end)::varchar(1) as incentivo, d.insc_suframa,
       nf.sequencia_notafiscal, h.cod_grupoempresa, h.numero_nd
  from dbo.house_seq h
  join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero_nd
  join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
  left join dbo.cliente r on r.codigo_cnpj_cpf = n.rem_cod_cnpj_cpf
  left join dbo.cliente d on d.codigo_cnpj_cpf = n.dest_cod_cnpj_cpf
 where h.status <> 'C';

-- The chartered routes by the keys a route is matched on: states as written, cities in capitals
-- without surrounding blanks (unique, see rota_afretada_cidades).
create view dbo.rota_afretada_chave as
select r.id, r.cd_estadoorigem as estado_origem, upper(btrim(r.ds_cidadeorigem)) as cidade_origem,
       r.cd_estadodestino as estado_destino, upper(btrim(r.ds_cidadedestino)) as cidade_destino
  from dbo.rota_afretada r;

-- Who received a delivered dispatch note, as the occurrence files tell it: the identification and
-- RG the delivery recorded on the note (its name is the note's ext_recebedor); a note delivered
-- without either has no row.
create view dbo.recebedor as
select n.cod_grupoempresa, n.numero_nd, nullif(btrim(n.ext_identificacao), '')::varchar(30) as identificacao,
       nullif(btrim(n.ext_rg), '')::varchar(15) as rg
  from dbo.nota_despacho n
 where nullif(btrim(n.ext_identificacao), '') is not null or nullif(btrim(n.ext_rg), '') is not null;
