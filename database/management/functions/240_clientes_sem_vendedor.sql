-- Clients without seller: for a period (whole days), optionally one state (UF) and one CEP range
-- (both ends needed; eight-digit texts, both included; a party without CEP passes), the notes not
-- cancelled totalled per payer kind, party, its CEP and seller code (always empty) of the parties
-- no seller is credited with. A link is the party's row in the seller x client table.
--   1 sender paying ("C"): the sender has no link, or one without seller;
--   2 sender not paying ("F"): the sender has a link without seller, the recipient and the third
--     party both a link with a seller;
--   3 recipient paying ("F"), 4 recipient not paying ("C"): the same for the recipient;
--   5 third party ("T"): has no link or one without seller, is registered with a city (state and
--     CEP from its register) and was registered within the period.
create function dbo.stored_cria_tabela_vendedor_sem_cliente(inicio date, fim date, uf varchar, cep1 varchar, cep2 varchar)
returns table (selecao integer, descricao varchar, cod_vendedor integer, mercadoria numeric, frete numeric,
               volume bigint, peso numeric, embarques bigint, cif_fob varchar, cnpj_cpf varchar, nome varchar,
               cep varchar)
language sql stable as $$
  with filtro as (
    select nullif(upper(btrim(coalesce(uf, ''))), '') as uf,
           case when btrim(coalesce(cep1, '')) <> '' and btrim(coalesce(cep2, '')) <> ''
                then regexp_replace(cep1, '[^0-9]', '', 'g') end as cep1,
           case when btrim(coalesce(cep1, '')) <> '' and btrim(coalesce(cep2, '')) <> ''
                then regexp_replace(cep2, '[^0-9]', '', 'g') end as cep2),
  notas as (
    select nd.*, ter.cep as ter_cep, cid.sig_estado as ter_estado, ter.datacad as ter_datacad,
           vr.cod_cnpj_cpf is not null as rem_link, vr.cod_vendedor as rem_vend,
           vd.cod_cnpj_cpf is not null as dest_link, vd.cod_vendedor as dest_vend,
           vt.cod_cnpj_cpf is not null as ter_link, vt.cod_vendedor as ter_vend, cid.codigo as ter_cidade
      from dbo.nota_despacho nd
      left join dbo.vendedor_cliente vr on vr.cod_cnpj_cpf = nd.rem_cod_cnpj_cpf
      left join dbo.vendedor_cliente vd on vd.cod_cnpj_cpf = nd.dest_cod_cnpj_cpf
      left join dbo.vendedor_cliente vt on vt.cod_cnpj_cpf = nd.ter_cod_cnpj_cpf
      left join dbo.cliente ter on ter.codigo_cnpj_cpf = nd.ter_cod_cnpj_cpf
      left join dbo.cidade cid on cid.codigo = ter.cod_cidade
     where nd.data_emissao >= inicio and nd.data_emissao < fim + 1 and coalesce(nd.status, '') <> 'C'),
  partes as (
    select 1 as selecao, 'Remetente Pagador' as descricao, n.*, n.rem_cod_cnpj_cpf as parte, n.rem_nome as parte_nome,
           n.rem_cep as parte_cep, n.rem_estado as parte_estado
      from notas n where n.cif_fob = 'C' and n.rem_vend is null
    union all
    select 2, 'Remetente não Pagador', n.*, n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_cep, n.rem_estado
      from notas n where n.cif_fob = 'F' and n.rem_link and n.rem_vend is null
       and n.dest_vend is not null and n.ter_vend is not null
    union all
    select 3, 'Destinatário Pagador', n.*, n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_cep, n.dest_estado
      from notas n where n.cif_fob = 'F' and n.dest_vend is null
    union all
    select 4, 'Destinatário não Pagador', n.*, n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_cep, n.dest_estado
      from notas n where n.cif_fob = 'C' and n.dest_link and n.dest_vend is null
       and n.rem_vend is not null and n.ter_vend is not null
    union all
    select 5, 'Terceiro', n.*, n.ter_cod_cnpj_cpf, n.ter_nome, n.ter_cep, n.ter_estado
      from notas n where n.cif_fob = 'T' and n.ter_vend is null and n.ter_cidade is not null
       and n.ter_datacad >= inicio and n.ter_datacad < fim + 1)
  select p.selecao, p.descricao::varchar, null::integer, coalesce(sum(p.valor_tot_nota_fiscal), 0)::numeric,
         coalesce(sum(p.valor_tot_frete_nd), 0)::numeric, coalesce(sum(p.quant_tot_volume), 0)::bigint,
         coalesce(sum(p.quant_tot_pesotaxado), 0)::numeric, count(p.numero_nd), p.cif_fob::varchar, p.parte::varchar,
         max(p.parte_nome)::varchar, p.parte_cep::varchar
    from partes p, filtro f
   where (f.uf is null or p.parte_estado = f.uf)
     and (f.cep1 is null or coalesce(btrim(p.parte_cep), '') = '' or p.parte_cep between f.cep1 and f.cep2)
   group by p.selecao, p.descricao, p.cif_fob, p.parte, p.parte_cep
   order by p.selecao, max(p.parte_nome), p.parte, p.parte_cep
$$;

-- The clients-without-seller sheet of the report service: the same rows from the request's
-- texts (dates "dd/mm/yyyy"; UF and CEPs may be empty).
create function dbo.stored_planilha_clientes_sem_vendedor(dt_ini varchar, dt_fim varchar, estado varchar,
                                                          cep_origem varchar, cep_destino varchar)
returns table ("Tipo" varchar, "CNPJ/CPF" varchar, "Cliente" varchar, "CEP" varchar, "Mercadoria" numeric,
               "Frete" numeric, "Volumes" bigint, "Peso" numeric, "Embarques" bigint)
language plpgsql stable as $$
begin
  if btrim(coalesce(dt_ini, '')) !~ '^\d{2}/\d{2}/\d{4}$' or btrim(coalesce(dt_fim, '')) !~ '^\d{2}/\d{2}/\d{4}$' then
    raise exception 'Período inválido: % a %.', dt_ini, dt_fim using errcode = '22007';
  end if;
  return query
    select s.descricao, s.cnpj_cpf, s.nome, s.cep, s.mercadoria, s.frete, s.volume, s.peso, s.embarques
      from dbo.stored_cria_tabela_vendedor_sem_cliente(to_date(btrim(dt_ini), 'DD/MM/YYYY'), to_date(btrim(dt_fim), 'DD/MM/YYYY'),
                                                       estado, cep_origem, cep_destino) s;
end;
$$;
