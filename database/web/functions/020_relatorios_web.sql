-- Report procedures the web report service runs from the catalog.

-- GDO by branch: for each company group, the dispatch notes issued in the period (both dates
-- included, in either order), their taxed weight and their freight.
create function gdo.stored_gdo_filiais_principal(dt_ini date, dt_fim date)
returns table (cod_grupoempresa integer, grupo varchar, quantidade_nd bigint, peso numeric(19,4),
               frete numeric(19,4))
language plpgsql stable as $$
declare
  inicio constant date := least(stored_gdo_filiais_principal.dt_ini, stored_gdo_filiais_principal.dt_fim);
  fim constant date := greatest(stored_gdo_filiais_principal.dt_ini, stored_gdo_filiais_principal.dt_fim);
begin
  return query
  select g.codigo, g.nome, count(n.numero_nd),
         coalesce(sum(n.quant_tot_pesotaxado), 0)::numeric(19,4),
         coalesce(sum(n.valor_tot_frete_nd), 0)::numeric(19,4)
    from dbo.grupoempresa g
    join dbo.nota_despacho n on n.cod_grupoempresa = g.codigo
   where n.data_emissao >= inicio and n.data_emissao < fim + 1
     and coalesce(n.status, '') <> 'C'
   group by g.codigo, g.nome
   order by g.codigo;
end;
$$;

-- The rows of an EDI re-import stored under a session, for its spreadsheet: each NF of the file
-- beside the note holding it.
create function dbo.stored_planilha_reimportacao_edi_procomp(sessao varchar)
returns table ("Nota Fiscal" varchar, "Emissão" timestamp, "Número ND" integer, "Emissão ND" timestamp,
               "Vlr NF EDI" numeric, "Vlr NF ND" numeric, "CNPJ/CPF remetente EDI" varchar,
               "CNPJ/CPF remetente ND" varchar, "CNPJ/CPF Destino EDI" varchar, "CNPJ/CPF Destino ND" varchar,
               "Cidade Destino EDI" varchar, "Cidade Destino ND" varchar, "UF Destino EDI" varchar,
               "UF Destino ND" varchar, "Kg EDI" numeric, "Kg Real ND" numeric, "Kg Cubado ND" numeric,
               "Grp ND" integer, "Vlr NF Frete" numeric, "Vlr ND Frete" numeric, "Grp Fatura" integer,
               "Nr Fatura" integer, "Dt Fatura" timestamp, "Kg Cubado EDI" numeric, "Chave Acesso" varchar,
               "Vol EDI" integer, "Vol ND" integer, "ORDER_RELEASE_ID" varchar, "BUY_SHIPMENT" varchar)
language sql stable as $$
  select t."Nota Fiscal", t."Emissão", t."Número ND", t."Emissão ND", t."Vlr NF EDI", t."Vlr NF ND",
         t."CNPJ/CPF remetente EDI", t."CNPJ/CPF remetente ND", t."CNPJ/CPF Destino EDI", t."CNPJ/CPF Destino ND",
         t."Cidade Destino EDI", t."Cidade Destino ND", t."UF Destino EDI", t."UF Destino ND", t."Kg EDI",
         t."Kg Real ND", t."Kg Cubado ND", t."Grp ND", t."Vlr NF Frete", t."Vlr ND Frete", t."Grp Fatura",
         t."Nr Fatura", t."Dt Fatura", t."Kg Cubado EDI", t."Chave Acesso", t."Vol EDI", t."Vol ND",
         t."ORDER_RELEASE_ID", t."BUY_SHIPMENT"
    from tempdb.tbl_stored_reimporta_edi_procomp t
   where t.id_sessao = $1
   order by t.id_seq
$$;

-- The catalog row of a report for the report service: its function (as the server quotes it),
-- its argument names and types (checked type names), template and cells. No row for an unknown
-- id or a command that names no function.
create function dbo.getconfigrelatorio(idrelatorio integer)
returns table (funcao text, nomes text[], tipos text[], template varchar, cell_cb varchar, cell_cs varchar)
language plpgsql stable as $$
declare
  linha dbo.config_relatorio%rowtype;
  parte text;
begin
  select c.* into linha from dbo.config_relatorio c where c.id_relatorio = getconfigrelatorio.idrelatorio;
  if not found or to_regproc(linha.comando) is null then
    return;
  end if;
  funcao := to_regproc(linha.comando)::regproc::text;
  nomes := '{}';
  tipos := '{}';
  foreach parte in array string_to_array(linha.parametros, ',') loop
    continue when trim(parte) = '';
    nomes := nomes || upper(trim(split_part(parte, ':', 1)));
    if to_regtype(trim(split_part(parte, ':', 2))) is null then
      raise exception 'Tipo inválido no catálogo de relatórios: %', parte;
    end if;
    tipos := tipos || to_regtype(trim(split_part(parte, ':', 2)))::text;
  end loop;
  template := linha.template;
  cell_cb := linha.cell_cb;
  cell_cs := linha.cell_cs;
  return next;
end;
$$;
