-- The NOTFIS re-import: each NF of the files set beside the dispatch note that holds it, nothing of
-- the notes changed but their DHL transport-document data.

-- The number a new note of the company group would take: the one given when the group has no note
-- of that number, else the group's next free one.
create function dbo.stored_importa_edi_verifica_restricao_nfs(grp integer, nd integer, out ret_nd integer)
language plpgsql stable as $$
begin
  if coalesce(nd, 0) > 0 and not exists (select 1 from dbo.nota_despacho n
                                          where n.cod_grupoempresa = grp and n.numero_nd = nd) then
    ret_nd := nd;
    return;
  end if;
  select coalesce(max(n.numero_nd), 0) + 1 into ret_nd from dbo.nota_despacho n where n.cod_grupoempresa = grp;
end $$;

-- The note holding a shipper's NF: the latest not cancelled that carries it, with the NF's row.
create function dbo.nota_da_nf_remetente(rem varchar, nf varchar)
returns table (cod_grupoempresa integer, numero_nd integer, data_notafiscal date, valor_notafiscal numeric)
language sql stable as $$
  select y.cod_grupoempresa, y.numero_nd, x.data_notafiscal, x.valor_notafiscal
    from dbo.nota_despacho_notafiscal x
    join dbo.nota_despacho y on y.cod_grupoempresa = x.cod_grupoempresa and y.numero_nd = x.numero_nd
   where y.rem_cod_cnpj_cpf = btrim($1) and x.numero_notafiscal = btrim($2) and coalesce(y.status, '') <> 'C'
   order by y.data_emissao desc nulls last, y.numero_nd desc
   limit 1
$$;

-- One NF of the file in the session's comparison table, beside the note holding it and its invoice
-- (the note's side empty when no note holds it).
create function dbo.stored_reimporta_edi_procomp(nr_notafiscal varchar, dt_emissao timestamp, vl_notafiscal numeric,
  cnpj_remetente varchar, cnpj_destinatario varchar, cid_destinatario varchar, uf_destinatario varchar,
  vl_peso numeric, cnpj_pagador varchar, vlfrete numeric, vl_peso_cubado numeric, cd_chaveacesso varchar,
  qtvoledi integer, order_release_id varchar default null, buy_shipment varchar default null)
returns void
language plpgsql as $$
begin
  insert into pg_temp.tbl_stored_reimporta_edi_procomp ("Nota Fiscal", "Emissão", "Número ND", "Emissão ND",
    "Vlr NF EDI", "Vlr NF ND", "CNPJ/CPF remetente EDI", "CNPJ/CPF remetente ND", "CNPJ/CPF Destino EDI",
    "CNPJ/CPF Destino ND", "Cidade Destino EDI", "Cidade Destino ND", "UF Destino EDI", "UF Destino ND", "Kg EDI",
    "Kg Real ND", "Kg Cubado ND", "Grp ND", "Vlr NF Frete", "Vlr ND Frete", "Grp Fatura", "Nr Fatura", "Dt Fatura",
    "Kg Cubado EDI", "Chave Acesso", "Vol EDI", "Vol ND", "ORDER_RELEASE_ID", "BUY_SHIPMENT")
  select btrim($1), $2, n.numero_nd, n.data_emissao, $3, a.valor_notafiscal, btrim($4), n.rem_cod_cnpj_cpf, btrim($5),
         n.dest_cod_cnpj_cpf, left(btrim($6), 60), n.dest_cidade, left(btrim($7), 2), n.dest_estado, $8,
         n.quant_tot_pesoreal, n.quant_tot_pesocubado, n.cod_grupoempresa, $10, n.valor_tot_frete_nd,
         fat.cod_grupoempresa, fat.numero_fat, fat.data_emissao, $11, nullif(btrim($12), ''), $13, n.quant_tot_volume,
         $14, $15
    from (select 1) um
    left join lateral dbo.nota_da_nf_remetente($4, $1) a on true
    left join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
    left join dbo.fatura fat on fat.cod_grupoempresa = coalesce(n.cod_grupoempresa_fat, n.cod_grupoempresa)
                            and fat.numero_fat = n.ext_cod_fatura;
end $$;

-- A re-import's NF lines in one call, in file order: each line runs the number check (its answer is
-- the next line's number), is compared when `comparar` (an NF once per run: the caller marks the
-- first line of each number) and has its DHL data (`dhl` as the import stages it) recorded on the
-- note holding the NF. Answers the lines' DHL remarks.
create function dbo.reimporta_notfis(linhas jsonb, grupo integer, numero_nd integer)
returns table (nf varchar, ret_nd integer, msg_dhl text)
language plpgsql as $$
declare
  e jsonb;
  nd integer := numero_nd;
  nota record;
begin
  for e in select x.v from jsonb_array_elements(linhas) with ordinality x (v, n) order by x.n loop
    nd := dbo.stored_importa_edi_verifica_restricao_nfs(grupo, nd);
    nf := e->>'nf';
    ret_nd := nd;
    msg_dhl := null;
    if coalesce((e->>'comparar')::boolean, false) then
      perform dbo.stored_reimporta_edi_procomp(e->>'nf', (e->>'data')::timestamp, (e->>'valor')::numeric,
        e->>'rem', e->>'dest', e->>'cidade', e->>'uf', (e->>'peso')::numeric, e->>'pagador', (e->>'frete')::numeric,
        (e->>'peso_cubado')::numeric, e->>'chave', (e->>'volumes')::integer, e->>'order_release_id',
        e->>'buy_shipment');
    end if;
    if jsonb_typeof(e->'dhl') = 'object' then
      select * into nota from dbo.nota_da_nf_remetente(e->>'rem', e->>'nf');
      if nota.numero_nd is null then
        msg_dhl := format('NF %s sem nota de despacho: dados DHL não reimportados.', e->>'nf');
      else
        msg_dhl := dbo.notfis_dhl(nota.cod_grupoempresa, nota.numero_nd, e->'dhl');
      end if;
    end if;
    return next;
  end loop;
end $$;
