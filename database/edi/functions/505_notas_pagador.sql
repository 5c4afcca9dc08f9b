-- The notes of a period whose payer is the client (the sender for "C", the recipient for "F",
-- the third party for "T"): by its whole tax id, or with `radical` by its first eight digits.
-- Whole days, both ends included; never a minute.
create function dbo.notas_pagador_periodo(cnpj varchar, radical boolean, dt_ini date, dt_fim date)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  with pedido as (
    select case when $2 then left(btrim($1), 8) else btrim($1) end as chave, $3::timestamp as inicio,
           ($4 + 1)::timestamp as fim
  ), alvo as not materialized (
    select p.*, dbo.cnpj_apos_prefixo(p.chave) as depois from pedido p
  )
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho n, alvo a
   where n.cif_fob = 'C' and n.rem_cod_cnpj_cpf >= a.chave and n.rem_cod_cnpj_cpf < a.depois
     and (case when $2 then left(n.rem_cod_cnpj_cpf, 8) else n.rem_cod_cnpj_cpf end) = a.chave
     and n.data_emissao >= a.inicio and n.data_emissao < a.fim and coalesce(n.tipo_nd_ctrc, '') <> 'M'
  union all
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho n, alvo a
   where n.cif_fob = 'F' and n.dest_cod_cnpj_cpf >= a.chave and n.dest_cod_cnpj_cpf < a.depois
     and (case when $2 then left(n.dest_cod_cnpj_cpf, 8) else n.dest_cod_cnpj_cpf end) = a.chave
     and n.data_emissao >= a.inicio and n.data_emissao < a.fim and coalesce(n.tipo_nd_ctrc, '') <> 'M'
  union all
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho n, alvo a
   where n.cif_fob = 'T' and n.ter_cod_cnpj_cpf >= a.chave and n.ter_cod_cnpj_cpf < a.depois
     and (case when $2 then left(n.ter_cod_cnpj_cpf, 8) else n.ter_cod_cnpj_cpf end) = a.chave
     and n.data_emissao >= a.inicio and n.data_emissao < a.fim and coalesce(n.tipo_nd_ctrc, '') <> 'M'
$$;
