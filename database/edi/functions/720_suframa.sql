-- The Suframa manifest screen's procedures.

-- Whether a house document of the group and series exists (retorna "SIM") and whether its
-- note's recipient has a tax id (retorna_cgc "SIM"); "NAO" otherwise.
create function dbo.stored_fk_nota_despacho_house(ctrc integer, out retorna varchar(3), out retorna_cgc varchar(3),
                                                  inout serie_doc varchar(3), inout cod_grupoempresa_doc integer)
language plpgsql stable as $$
declare
  cnpj varchar;
  achou boolean;
begin
  select true, n.dest_cod_cnpj_cpf into achou, cnpj
    from dbo.house_seq h
    join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero_nd
   where h.cod_house = stored_fk_nota_despacho_house.ctrc
     and h.cod_grupoempresa_doc = stored_fk_nota_despacho_house.cod_grupoempresa_doc
     and h.serie_doc_fiscal = coalesce(stored_fk_nota_despacho_house.serie_doc, '')
     and h.status <> 'C'
   limit 1;
  retorna := case when coalesce(achou, false) then 'SIM' else 'NAO' end;
  retorna_cgc := case when coalesce(achou, false) and btrim(coalesce(cnpj, '')) <> '' then 'SIM' else 'NAO' end;
end $$;

-- Takes the next batch number of the Suframa files and keeps it as the last one given.
create function dbo.stored_lote_txt_suframa(out sequencia_lote integer)
language sql volatile as $$
  update dbo.txt_suframa t set sequencia_lote = t.sequencia_lote + 1 where t.id = 1 returning t.sequencia_lote
$$;

-- Records a house sent under a manifest, and the manifest number on the house's note.
create function dbo.stored_inserir_manifesto_ctrc_suframa(manifesto integer, ctrc integer, datahora timestamp,
                                                         serie_doc varchar(3), inout cod_grupoempresa_doc integer)
language plpgsql as $$
begin
  insert into dbo.manifesto_ctrc_suframa (manifesto, ctrc, datahora, serie_doc, cod_grupoempresa_doc, usuario)
  values ($1, $2, $3, coalesce($4, ''), $5, dbo.usuario_carimbo(null));
  insert into dbo.nota_despacho_suframa (cod_grupoempresa, numero_nd, numero_suframa, usuario)
  select h.cod_grupoempresa, h.numero_nd, $1, dbo.usuario_carimbo(null)
    from dbo.house_seq h
   where h.cod_house = $2 and h.cod_grupoempresa_doc = $5 and h.serie_doc_fiscal = coalesce($4, '') and h.status <> 'C';
end $$;

-- One sending of a manifest: the next manifest and batch numbers taken, and every listed house
-- (in order, a repeated one again) recorded under the manifest with the day's date. Runs in the
-- caller's transaction, so that the files written with it and the numbers stand or fall together.
create function dbo.registra_manifesto_suframa(grupo integer, serie varchar(3), houses integer[], dia date,
                                               out manifesto integer, out sequencia_lote integer)
language plpgsql volatile as $$
declare
  house integer;
begin
  select s.manifesto into manifesto from dbo.stored_seq_manifesto_suframa() s;
  select l.sequencia_lote into sequencia_lote from dbo.stored_lote_txt_suframa() l;
  foreach house in array houses loop
    perform dbo.stored_inserir_manifesto_ctrc_suframa(manifesto, house, dia::timestamp, serie, grupo);
  end loop;
end $$;
