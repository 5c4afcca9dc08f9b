-- Conversion of dispatch notes into their road (CTRC) and air house (CTA) documents: the checks,
-- the numbering, the tax preview, the undo and the issue-date change, and what the CT-e print asks
-- of the database.

-- The series the issuing group's documents use (`aereo`: air houses, else road documents), each
-- once, in order; read by skipping through the (group, series) index, so that a group with
-- millions of documents answers at once.
create function dbo.series_documento(grupo_doc integer, aereo boolean)
returns table (serie_doc_fiscal varchar(3))
language sql stable as $$
  with recursive r as (
    select (select min(c.serie_doc_fiscal) from dbo.ctrc_seq c where not $2 and c.cod_grupoempresa_doc = $1) as serie
    union all
    select (select min(c.serie_doc_fiscal) from dbo.ctrc_seq c
             where c.cod_grupoempresa_doc = $1 and c.serie_doc_fiscal > r.serie)
      from r where r.serie is not null and not $2
  ), h as (
    select (select min(c.serie_doc_fiscal) from dbo.house_seq c where $2 and c.cod_grupoempresa_doc = $1) as serie
    union all
    select (select min(c.serie_doc_fiscal) from dbo.house_seq c
             where c.cod_grupoempresa_doc = $1 and c.serie_doc_fiscal > h.serie)
      from h where h.serie is not null and $2
  )
  select x.serie::varchar(3) from (select serie from r union all select serie from h) x
   where x.serie is not null order by 1
$$;

-- The invoice of an ND, whether it is a live one and whether its client aggregates tax
-- (`aereo`: the client's rule for air documents).
create function dbo.fatura_documento_nd(grp integer, nd integer, aereo boolean,
                                        out fatura integer, out agrega_imposto boolean)
language sql stable as $$
  select n.ext_cod_fatura,
         coalesce(case when $3 then c.agrega_imposto_cta else c.agrega_imposto end, false)
    from dbo.nota_despacho n
    left join dbo.fatura f on f.cod_grupoempresa = coalesce(n.cod_grupoempresa_fat, n.cod_grupoempresa)
                          and f.numero_fat = n.ext_cod_fatura
    left join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The CT-e key and last authority text of an ND ('' when it has none).
create function dbo.cte_documento_nd(grp integer, nd integer, out cd_cte varchar(44), out cm_autorizacao varchar(255))
language sql stable as $$
  select coalesce(i.cd_cte, '')::varchar(44), coalesce(i.cm_autorizacao, '')::varchar(255)
    from (select 1) um left join dbo.getcteinfbynd($1, $2) i on true
$$;

-- The tax figures of converting an ND (`aereo`: air modal), by the freight's tax rule
-- (dbo.imposto_frete): the ND's total carries the ISS its calculation added, so the freight
-- before ISS is the total without it; the document's total is that freight plus the ISS the rule
-- answers (inside one city, at the city's rate), and ICMS is charged on the freight elsewhere. The
-- cities are the pick-up and delivery places' when given, else the sender's and the recipient's;
-- the recipient's state registration tells a non-contributor. A rate typed by the clerk
-- (`aliquota_informada` >= 0) counts only where the state pair has no rate of its own.
create function dbo.previa_fiscal_nd(grp integer, nd integer, aereo boolean, aliquota_informada numeric,
                                     out icms varchar(1), out aliquota_iss numeric(19,4), out valor_iss numeric(19,4),
                                     out cod_cfo varchar(4), out subs_tributaria varchar(1), out decreto varchar(80),
                                     out base_icms numeric(19,4), out aliquota_icms numeric(19,4),
                                     out base_icms_nd numeric(19,4), out valor_icms numeric(19,4),
                                     out valor_tot_frete numeric(19,4), out com_fiscal varchar(255),
                                     out permite_editar_aliquota boolean)
language plpgsql stable as $$
declare
  n record;
  r record;
  frete numeric(19,4);
begin
  select x.rem_estado, x.dest_estado, x.dest_insest,
         coalesce(x.local_coleta_cod_cidade, dbo.getcidade(x.rem_cidade, x.rem_estado)) as cidade_origem,
         coalesce(x.local_entrega_cod_cidade, dbo.getcidade(x.dest_cidade, x.dest_estado)) as cidade_destino,
         coalesce(x.valor_tot_frete_nd, 0) - coalesce(x.ext_valor_iss, 0) as frete
    into n from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd;
  if not found then
    return;
  end if;
  frete := n.frete;
  select * into r from dbo.imposto_frete(aereo, n.cidade_origem, n.rem_estado, n.cidade_destino, n.dest_estado,
                                         n.dest_insest, frete, aliquota_informada);
  icms := r.icms;
  aliquota_iss := r.aliquota_iss;
  valor_iss := r.valor_iss;
  cod_cfo := r.cod_cfo;
  subs_tributaria := r.subs_tributaria;
  decreto := r.decreto;
  com_fiscal := r.com_fiscal;
  aliquota_icms := r.aliquota_icms;
  base_icms_nd := r.base_icms;
  base_icms := r.base_icms;
  valor_icms := r.valor_icms;
  permite_editar_aliquota := r.permite_editar_aliquota;
  valor_tot_frete := frete + r.valor_iss;
end;
$$;

-- The road conversion preview of an ND: the figures of dbo.previa_fiscal_nd for the road modal
-- with the parties' data the document prints.
create function dbo.stored_converte_ctrc_preview(cod_grupoempresa integer, numero_nd integer,
    aliquota_icms_informada numeric,
    out icms varchar(1), out aliquota_iss numeric(19,4), out ext_valor_iss numeric(19,4), out cod_cfo varchar(4),
    out subs_tributaria varchar(1), out decreto varchar(80), out base_icms numeric(19,4),
    out aliquota_icms numeric(19,4), out base_icms_nd numeric(19,4), out valor_icms numeric(19,4),
    out valor_tot_frete numeric(19,4), out ext_base_calculo numeric(19,4), out ext_valor_icms numeric(19,4),
    out outros_valor numeric(19,4), out rem_cod_cnpj_cpf varchar(14), out rem_siglaaerea varchar(3),
    out rem_nome varchar(100), out rem_endereco varchar(40), out rem_bairro varchar(20), out rem_estado varchar(2),
    out rem_cidade varchar(50), out rem_cep varchar(8), out rem_fone varchar(20), out rem_insest varchar(18),
    out dest_cod_cnpj_cpf varchar(14), out dest_siglaaerea varchar(3), out dest_nome varchar(100),
    out dest_endereco varchar(40), out dest_bairro varchar(20), out dest_estado varchar(2),
    out dest_cidade varchar(50), out dest_cep varchar(8), out dest_fone varchar(20), out dest_insest varchar(18),
    out cif_fob varchar(1), out com_fiscal varchar(255), out permite_editar_aliquota boolean)
language plpgsql stable as $$
declare
  p record;
begin
  select * into p from dbo.previa_fiscal_nd(cod_grupoempresa, numero_nd, false, aliquota_icms_informada);
  icms := p.icms; aliquota_iss := p.aliquota_iss; ext_valor_iss := p.valor_iss; cod_cfo := p.cod_cfo;
  subs_tributaria := p.subs_tributaria; decreto := p.decreto; base_icms := p.base_icms;
  aliquota_icms := p.aliquota_icms; base_icms_nd := p.base_icms_nd; valor_icms := p.valor_icms;
  valor_tot_frete := p.valor_tot_frete; ext_base_calculo := p.base_icms_nd; ext_valor_icms := p.valor_icms;
  com_fiscal := p.com_fiscal; permite_editar_aliquota := coalesce(p.permite_editar_aliquota, false);
  select n.outros_valor, n.rem_cod_cnpj_cpf, n.rem_siglaaerea, n.rem_nome, n.rem_endereco, n.rem_bairro, n.rem_estado,
         n.rem_cidade, n.rem_cep, n.rem_fone, n.rem_insest, n.dest_cod_cnpj_cpf, n.dest_siglaaerea, n.dest_nome,
         n.dest_endereco, n.dest_bairro, n.dest_estado, n.dest_cidade, n.dest_cep, n.dest_fone, n.dest_insest, n.cif_fob
    into outros_valor, rem_cod_cnpj_cpf, rem_siglaaerea, rem_nome, rem_endereco, rem_bairro, rem_estado, rem_cidade,
         rem_cep, rem_fone, rem_insest, dest_cod_cnpj_cpf, dest_siglaaerea, dest_nome, dest_endereco, dest_bairro,
         dest_estado, dest_cidade, dest_cep, dest_fone, dest_insest, cif_fob
    from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_converte_ctrc_preview.cod_grupoempresa
     and n.numero_nd = stored_converte_ctrc_preview.numero_nd;
end;
$$;

-- The air conversion preview: the figures of dbo.previa_fiscal_nd for the air modal.
create function dbo.stored_status_nota_despacho_house_preview(cod_grupoempresa integer, numero_nd integer,
    aliquota_icms_informada numeric,
    out icms varchar(1), out aliquota numeric(19,4), out valor_icms numeric(19,4), out base_calculo numeric(19,4),
    out cod_cfo varchar(4), out base_icms numeric(19,4), out permite_editar_aliquota boolean,
    out valor_tot_frete_nd numeric(19,4), out rem_cod_cnpj_cpf varchar(14), out rem_nome varchar(100),
    out rem_estado varchar(2), out dest_cod_cnpj_cpf varchar(14), out dest_nome varchar(100), out dest_estado varchar(2))
language plpgsql stable as $$
declare
  p record;
begin
  select * into p from dbo.previa_fiscal_nd(cod_grupoempresa, numero_nd, true, aliquota_icms_informada);
  icms := p.icms; aliquota := p.aliquota_icms; valor_icms := p.valor_icms; base_calculo := p.base_icms_nd;
  cod_cfo := p.cod_cfo; base_icms := p.base_icms; permite_editar_aliquota := coalesce(p.permite_editar_aliquota, false);
  valor_tot_frete_nd := p.valor_tot_frete;
  select n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_estado, n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_estado
    into rem_cod_cnpj_cpf, rem_nome, rem_estado, dest_cod_cnpj_cpf, dest_nome, dest_estado
    from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_status_nota_despacho_house_preview.cod_grupoempresa
     and n.numero_nd = stored_status_nota_despacho_house_preview.numero_nd;
end;
$$;

-- The tax preview of converting an ND in a batch (`tipo` 0: road, else air): the figures the
-- conversion would write, read from the ND without a typed rate. An ND that does not exist is an
-- error, so the batch list shows it as a failed preview.
create function dbo.stored_preview_converte_nd_ctr_cta(tipo integer, cod_grupoempresa integer, numero_nd integer,
    out icms varchar(1), out subs_tributaria varchar(1), out aliquota_icms numeric(19,4), out base_icms numeric(19,4),
    out base_calculo numeric(19,4), out vl_icms numeric(19,4), out com_fiscal varchar(255),
    out aliquota_iss numeric(19,4), out vl_iss numeric(19,4), out cfop varchar(4), out decreto varchar(80),
    out outros_valor numeric(19,4), out valor_tot_frete numeric(19,4))
language plpgsql stable as $$
declare
  grp constant integer := stored_preview_converte_nd_ctr_cta.cod_grupoempresa;
  nd constant integer := stored_preview_converte_nd_ctr_cta.numero_nd;
  p record;
begin
  select n.outros_valor into outros_valor from dbo.nota_despacho n
   where n.cod_grupoempresa = grp and n.numero_nd = nd;
  if not found then
    raise exception 'ND %-% não encontrada.', grp, nd;
  end if;
  select * into p from dbo.previa_fiscal_nd(grp, nd, coalesce(tipo, 0) <> 0, -1);
  icms := p.icms; subs_tributaria := p.subs_tributaria; aliquota_icms := p.aliquota_icms;
  base_icms := p.base_icms; base_calculo := p.base_icms_nd; vl_icms := p.valor_icms;
  com_fiscal := p.com_fiscal; aliquota_iss := p.aliquota_iss; vl_iss := p.valor_iss; cfop := p.cod_cfo;
  decreto := p.decreto; valor_tot_frete := p.valor_tot_frete;
end;
$$;

-- The kind of document an ND of an electronic batch converts into, by the modal of its CT-e
-- (dbo.modal_cte_nd: the service's CT-e modal, else the ND's tariff type): 0 road, 1 air. An ND
-- without a modal keeps the kind the batch was asked for.
create function dbo.stored_permite_impressao_dacte(cod_grupoempresa integer, numero_nd integer, inout tipo integer)
language plpgsql stable as $$
begin
  tipo := case dbo.modal_cte_nd(stored_permite_impressao_dacte.cod_grupoempresa, stored_permite_impressao_dacte.numero_nd)
            when 'R' then 0 when 'A' then 1 else coalesce(tipo, 0) end;
end;
$$;

-- Writes the tax figures of a conversion into the ND (aereo: air modal), with the total that
-- carries its ISS, and answers "S" when ICMS applies.
create function dbo.grava_fiscal_documento_nd(grp integer, nd integer, aereo boolean, aliquota_informada numeric)
returns varchar(1)
language plpgsql volatile as $$
declare
  p record;
begin
  select * into p from dbo.previa_fiscal_nd(grp, nd, aereo, aliquota_informada);
  update dbo.nota_despacho n
     set ext_cod_fiscal = p.cod_cfo, ext_aliq_icms = p.aliquota_icms, ext_base_calculo = p.base_icms_nd,
         ext_valor_icms = p.valor_icms, ext_valor_iss = p.valor_iss, valor_tot_frete_nd = p.valor_tot_frete,
         ext_subst_tributaria = p.subs_tributaria,
         ext_decreto = p.decreto, ext_com_fiscal = p.com_fiscal
   where n.cod_grupoempresa = grp and n.numero_nd = nd;
  return coalesce(p.icms, 'N');
end;
$$;

-- The road conversion. `tipo`:
--   "N" the ND's state: retorna "NÃO" when it does not exist (else "SIM"), its status, courtesy,
--       live CTRC number and issue time, invoice (with whether its client aggregates tax) and CT-e;
--   "C" the number's owner: retorna "SIM" when another ND holds the number live in the issuing
--       group and series (that ND in retorna_grupoempresa/retorna_numero_nd), "CTA" when the ND
--       was converted into an air house (its number in retorna_numero_ctrc), else "NÃO";
--   "G" converts, the ND locked: refuses (ret_msg) a missing or cancelled ND, one converted into a
--       house, and a number live in another ND of the issuing group and series; writes the
--       CTRC_SEQ row (issue time, ICMS, user) and the ND's number and tax figures. A number 0
--       cancels the live row and clears the ND's number. An ND already holding another number
--       has that row cancelled first;
--   "F" fetches the live document (number, series, issuing group, issue time).
create function dbo.stored_converte_ctrc(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
    numero_ctrc integer, inout icms varchar(1), inout serie_doc_fiscal varchar(3),
    inout cod_grupoempresa_doc integer, aliquota_icms_informada numeric,
    out retorna varchar(3), out retornastatus varchar(1), out retorna_grupoempresa integer,
    out retorna_numero_nd integer, out retorna_numero_ctrc integer, out retorna_fatura integer,
    out retorna_cortesia varchar(1), out retorna_data_hora timestamp, out agrega_imposto boolean,
    out ret_msg varchar(255), out ret_cd_cte varchar(44), out ret_cm_autorizacao varchar(255))
language plpgsql volatile as $$
declare
  grp constant integer := stored_converte_ctrc.cod_grupoempresa;
  nd constant integer := stored_converte_ctrc.numero_nd;
  n record;
  vivo dbo.ctrc_seq;
  dono dbo.ctrc_seq;
begin
  ret_msg := '';
  serie_doc_fiscal := coalesce(btrim(serie_doc_fiscal), '');
  cod_grupoempresa_doc := coalesce(cod_grupoempresa_doc, grp);
  if tipo = 'G' then
    select x.status, x.cortesia, x.ext_cod_ctrc, x.ext_cod_house into n
      from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd for update;
  else
    select x.status, x.cortesia, x.ext_cod_ctrc, x.ext_cod_house into n
      from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd;
  end if;
  retorna := dbo.simnao(found);
  select * into vivo from dbo.ctrc_seq s
   where s.cod_grupoempresa = grp and s.numero_nd = nd and s.status <> 'C';
  retornastatus := n.status;
  retorna_cortesia := coalesce(n.cortesia, 'N');
  retorna_numero_ctrc := vivo.cod_ctrc;
  retorna_data_hora := vivo.data_hora;
  select f.fatura, f.agrega_imposto into retorna_fatura, agrega_imposto from dbo.fatura_documento_nd(grp, nd, false) f;
  agrega_imposto := coalesce(agrega_imposto, false);
  select c.cd_cte, c.cm_autorizacao into ret_cd_cte, ret_cm_autorizacao from dbo.cte_documento_nd(grp, nd) c;

  if tipo = 'N' then
    return;
  end if;
  if tipo = 'F' then
    if vivo.id is not null then
      serie_doc_fiscal := vivo.serie_doc_fiscal;
      cod_grupoempresa_doc := vivo.cod_grupoempresa_doc;
      icms := vivo.icms;
    end if;
    return;
  end if;
  select * into dono from dbo.ctrc_seq s
   where s.cod_grupoempresa_doc = stored_converte_ctrc.cod_grupoempresa_doc
     and s.serie_doc_fiscal = stored_converte_ctrc.serie_doc_fiscal
     and s.cod_ctrc = numero_ctrc and s.status <> 'C'
     and (s.cod_grupoempresa, s.numero_nd) <> (grp, nd);
  if tipo = 'C' then
    if dono.id is not null then
      retorna := 'SIM';
      retorna_grupoempresa := dono.cod_grupoempresa;
      retorna_numero_nd := dono.numero_nd;
    elsif n.ext_cod_house is not null then
      retorna := 'CTA';
      retorna_numero_ctrc := nullif(regexp_replace(n.ext_cod_house, '\D', '', 'g'), '')::integer;
    else
      retorna := 'NÃO';
    end if;
    return;
  end if;
  if tipo <> 'G' then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  if retorna = 'NÃO' then
    ret_msg := 'Nota de Despacho não Existe.';
    return;
  end if;
  if coalesce(numero_ctrc, 0) = 0 then
    update dbo.ctrc_seq s set status = 'C', usuario = dbo.getusuariosessao()
     where s.cod_grupoempresa = grp and s.numero_nd = nd and s.status <> 'C';
    update dbo.nota_despacho x set ext_cod_ctrc = null where x.cod_grupoempresa = grp and x.numero_nd = nd;
    retorna_numero_ctrc := null;
    icms := 'N';
    return;
  end if;
  if n.status = 'C' then
    ret_msg := 'Nota de Despacho está Cancelada.';
  elsif n.ext_cod_house is not null then
    ret_msg := 'Nota de Despacho convertida em HOUSE nº ' || n.ext_cod_house;
  elsif dono.id is not null then
    ret_msg := 'CTRC já Utilizado na Nota de Despacho No. ' || dono.cod_grupoempresa || ' - ' || dono.numero_nd;
  end if;
  if ret_msg <> '' then
    return;
  end if;
  if vivo.id is not null and (vivo.cod_ctrc, vivo.serie_doc_fiscal, vivo.cod_grupoempresa_doc)
                             is not distinct from (numero_ctrc, serie_doc_fiscal, cod_grupoempresa_doc) then
    icms := dbo.grava_fiscal_documento_nd(grp, nd, false, aliquota_icms_informada);
    update dbo.ctrc_seq s set icms = stored_converte_ctrc.icms where s.id = vivo.id;
    return;
  end if;
  update dbo.ctrc_seq s set status = 'C' where s.id = vivo.id;
  icms := dbo.grava_fiscal_documento_nd(grp, nd, false, aliquota_icms_informada);
  insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, serie_doc_fiscal, data_hora,
                            status, icms, usuario)
  values (grp, nd, cod_grupoempresa_doc, numero_ctrc, serie_doc_fiscal, localtimestamp, 'A', icms,
          dbo.getusuariosessao())
  returning data_hora into retorna_data_hora;
  update dbo.nota_despacho x set ext_cod_ctrc = numero_ctrc where x.cod_grupoempresa = grp and x.numero_nd = nd;
  retorna_numero_ctrc := numero_ctrc;
end;
$$;

-- The air house of an ND as the CTA screen checks it: live house number and issue time, series,
-- invoice (with whether the client aggregates tax for air documents), courtesy and CT-e.
create function dbo.stored_fk_house(cod_grupoempresa integer, numero_nd integer, cod_grupoempresa_doc integer,
    out retorna_house varchar(20), out retorna_fatura integer, out retorna_cortesia varchar(1),
    out retona_data timestamp, out retorna_serie_doc varchar(3), out agrega_imposto boolean,
    out ret_msg varchar(255), out ret_cd_cte varchar(44), out ret_cm_autorizacao varchar(255))
language plpgsql stable as $$
declare
  grp constant integer := stored_fk_house.cod_grupoempresa;
  nd constant integer := stored_fk_house.numero_nd;
  vivo dbo.house_seq;
begin
  ret_msg := '';
  select * into vivo from dbo.house_seq s where s.cod_grupoempresa = grp and s.numero_nd = nd and s.status <> 'C';
  retorna_house := vivo.cod_house::varchar;
  retona_data := vivo.data_hora;
  retorna_serie_doc := vivo.serie_doc_fiscal;
  select coalesce(x.cortesia, 'N') into retorna_cortesia from dbo.nota_despacho x
   where x.cod_grupoempresa = grp and x.numero_nd = nd;
  select f.fatura, coalesce(f.agrega_imposto, false) into retorna_fatura, agrega_imposto
    from dbo.fatura_documento_nd(grp, nd, true) f;
  select c.cd_cte, c.cm_autorizacao into ret_cd_cte, ret_cm_autorizacao from dbo.cte_documento_nd(grp, nd) c;
end;
$$;

-- The air conversion. `tipo`:
--   "C" checks a house number: retorna "SIM" when another ND holds it live in the issuing group
--       and series (that ND in retorna_numero_nd/retorna_cod_grupoempresa; with group 0 and no ND
--       any holder), "CTR" when the ND was converted into a CTRC (number in retorna_numero_house),
--       "CTA" when the ND is invoiced (invoice in retorna_numero_house), else "NÃO";
--   "G" converts, the ND locked: refuses (ret_msg) a missing or cancelled ND, one converted into a
--       CTRC and a number live in another ND; writes the HOUSE_SEQ row (issue time, ICMS, CFOP,
--       user) and the ND's number and tax figures; a number 0 cancels the live row and clears the
--       ND's number;
--   "F" fetches the live document (number, issue time, series, issuing group).
create function dbo.stored_status_nota_despacho_house(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
    ext_cod_house integer, icms varchar(1), aliquota_icms_informada numeric,
    inout serie_doc_fiscal varchar(3), inout cod_grupoempresa_doc integer,
    out retorna varchar(3), out retorna_numero_nd integer, out retorna_cod_grupoempresa integer,
    out retorna_numero_house integer, out retorna_data_hora_emissao timestamp,
    out rem_cod_cnpj_cpf varchar(14), out rem_insest varchar(18), out rem_estado varchar(2),
    out dest_cod_cnpj_cpf varchar(14), out dest_insest varchar(18), out dest_estado varchar(2),
    out ret_msg varchar(255), out agrega_imposto boolean, out ret_cd_cte varchar(44),
    out ret_cm_autorizacao varchar(255))
language plpgsql volatile as $$
declare
  grp constant integer := stored_status_nota_despacho_house.cod_grupoempresa;
  nd constant integer := stored_status_nota_despacho_house.numero_nd;
  numero constant integer := stored_status_nota_despacho_house.ext_cod_house;
  n record;
  vivo dbo.house_seq;
  dono dbo.house_seq;
  fatura integer;
  imposto varchar(1);
begin
  ret_msg := '';
  retorna := 'NÃO';
  serie_doc_fiscal := coalesce(btrim(serie_doc_fiscal), '');
  cod_grupoempresa_doc := coalesce(nullif(cod_grupoempresa_doc, 0), grp);
  if tipo = 'G' then
    select x.* into n from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd for update;
  else
    select x.* into n from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd;
  end if;
  if n.numero_nd is not null then
    rem_cod_cnpj_cpf := n.rem_cod_cnpj_cpf; rem_insest := n.rem_insest; rem_estado := n.rem_estado;
    dest_cod_cnpj_cpf := n.dest_cod_cnpj_cpf; dest_insest := n.dest_insest; dest_estado := n.dest_estado;
  end if;
  select * into vivo from dbo.house_seq s where s.cod_grupoempresa = grp and s.numero_nd = nd and s.status <> 'C';
  select f.fatura, coalesce(f.agrega_imposto, false) into fatura, agrega_imposto
    from dbo.fatura_documento_nd(grp, nd, true) f;
  agrega_imposto := coalesce(agrega_imposto, false);
  select c.cd_cte, c.cm_autorizacao into ret_cd_cte, ret_cm_autorizacao from dbo.cte_documento_nd(grp, nd) c;

  if tipo = 'F' then
    retorna_numero_house := vivo.cod_house;
    retorna_data_hora_emissao := vivo.data_hora;
    if vivo.id is not null then
      serie_doc_fiscal := vivo.serie_doc_fiscal;
      cod_grupoempresa_doc := vivo.cod_grupoempresa_doc;
    end if;
    return;
  end if;
  select * into dono from dbo.house_seq s
   where s.cod_house = numero and s.status <> 'C'
     and (grp = 0 or (s.cod_grupoempresa_doc = stored_status_nota_despacho_house.cod_grupoempresa_doc
                      and s.serie_doc_fiscal = stored_status_nota_despacho_house.serie_doc_fiscal))
     and (s.cod_grupoempresa, s.numero_nd) <> (grp, coalesce(nd, 0))
   order by s.id limit 1;
  if tipo = 'C' then
    if dono.id is not null then
      retorna := 'SIM';
      retorna_numero_nd := dono.numero_nd;
      retorna_cod_grupoempresa := dono.cod_grupoempresa;
    elsif n.ext_cod_ctrc is not null then
      retorna := 'CTR';
      retorna_numero_house := n.ext_cod_ctrc;
    elsif fatura is not null then
      retorna := 'CTA';
      retorna_numero_house := fatura;
    end if;
    return;
  end if;
  if tipo <> 'G' then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  if n.numero_nd is null then
    ret_msg := 'Nota de Despacho não Existe.';
    return;
  end if;
  if coalesce(numero, 0) = 0 then
    update dbo.house_seq s set status = 'C', usuario = dbo.getusuariosessao()
     where s.cod_grupoempresa = grp and s.numero_nd = nd and s.status <> 'C';
    update dbo.nota_despacho x set ext_cod_house = null where x.cod_grupoempresa = grp and x.numero_nd = nd;
    return;
  end if;
  if n.status = 'C' then
    ret_msg := 'Nota de Despacho está Cancelada.';
  elsif n.ext_cod_ctrc is not null then
    ret_msg := 'Nota de Despacho convertida em CTRC nº ' || n.ext_cod_ctrc;
  elsif dono.id is not null then
    ret_msg := 'HOUSE já Utilizado na Nota de Despacho Nº ' || dono.numero_nd || ' Grupo ' || dono.cod_grupoempresa || '.';
  end if;
  if ret_msg <> '' then
    return;
  end if;
  update dbo.house_seq s set status = 'C' where s.id = vivo.id and s.cod_house <> numero;
  imposto := dbo.grava_fiscal_documento_nd(grp, nd, true, aliquota_icms_informada);
  if vivo.id is null or vivo.cod_house <> numero then
    insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, serie_doc_fiscal,
                               data_hora, status, icms, cfop, usuario)
    values (grp, nd, cod_grupoempresa_doc, numero, serie_doc_fiscal, localtimestamp, 'A', imposto,
            (select x.ext_cod_fiscal from dbo.nota_despacho x where x.cod_grupoempresa = grp and x.numero_nd = nd),
            dbo.getusuariosessao())
    returning data_hora into retorna_data_hora_emissao;
  else
    update dbo.house_seq s set icms = imposto where s.id = vivo.id returning s.data_hora into retorna_data_hora_emissao;
  end if;
  update dbo.nota_despacho x set ext_cod_house = numero::varchar where x.cod_grupoempresa = grp and x.numero_nd = nd;
  retorna_numero_house := numero;
end;
$$;

-- "N" when the ND is invoiced (it may no longer be converted), "S" otherwise.
create function dbo.stored_house_ctrc_fatura(numero_nd integer, cod_grupoempresa integer, out retorna varchar(1))
language sql stable as $$
  select case when exists (select 1 from dbo.nota_despacho n
                            where n.cod_grupoempresa = $2 and n.numero_nd = $1 and n.ext_cod_fatura is not null)
              then 'N' else 'S' end::varchar(1)
$$;

-- The NF numbers ("/"-joined), the NF observation line and the cubage text the CTRC print shows.
create function dbo.stored_traz_notafiscal_cubagem_ctrc(cod_grupoempresa integer, num_nd integer,
    out retorna_notafiscal_nf varchar, out retorna_notafiscal_obs varchar, out retorna_cubagem varchar)
language sql stable as $$
  select nf.retorna_notafiscal, ('NFs: ' || nf.retorna_notafiscal)::varchar, cb.retorna_cubagem
    from dbo.stored_traz_notafiscal_house($1, $2) nf, dbo.stored_traz_cubagem_house($1, $2) cb
$$;

-- Takes the next Suframa manifest number and keeps it as the last one given, in one statement.
create function dbo.stored_seq_manifesto_suframa(out manifesto integer)
language sql volatile as $$
  update dbo.seq_manifesto_suframa s set manifesto = s.manifesto + 1 where s.id = 1 returning s.manifesto
$$;

-- The company group that issues the CT-e of an ND: the ND's own group when it is under the
-- electronic regime (grupo_impressao_nd EMITE_CTE); null otherwise (the screen keeps its own).
create function dbo.stored_define_grupo_cte(sessao varchar, grp integer, nd integer, out grupo integer)
language sql stable as $$
  select n.cod_grupoempresa from dbo.nota_despacho n
   where n.cod_grupoempresa = $2 and n.numero_nd = $3 and dbo.grupo_impressao_configurado('EMITE_CTE', $2)
$$;

-- Whether the user may issue CT-e from a transport-document screen: the company group is under
-- the electronic regime and the user holds the button right "Emitir CTe" of that screen.
create function dbo.permissao_emitir_cte(grupo integer, conta varchar, tela varchar)
returns boolean
language sql stable as $$
  select dbo.grupo_impressao_configurado('EMITE_CTE', $1)
     and exists (select 1 from dbo.acessonivel3btn a
                  where a.cod_grupoempresa = $1 and upper(a.usuario) = upper(btrim($2))
                    and upper(a.desc_nivel1) = 'OPERACIONAL' and upper(a.desc_nivel2) = upper('Operação')
                    and upper(a.desc_nivel3) = upper($3) and upper(a.desc_btn) = upper('Emitir CTe')
                    and a.enabled_btn = 'S')
$$;

create function dbo.stored_permissao_emitir_cte_rodoviario(cod_grupoempresa_usuario integer, usuario varchar(10),
                                                          inout isemitir boolean)
language sql stable as $$ select dbo.permissao_emitir_cte($1, $2, 'Impressão CTRC') $$;

create function dbo.stored_permissao_emitir_cte_aereo(cod_grupoempresa_usuario integer, usuario varchar(10),
                                                     inout isemitir boolean)
language sql stable as $$ select dbo.permissao_emitir_cte($1, $2, 'Impressão House') $$;

-- The ND's authorised CT-e of a modal ("01" road, "02" air): a row each.
create function dbo.cte_autorizado_nd(grp integer, nd integer, modal varchar)
returns table (cd_cte varchar(44))
language sql stable as $$
  select c.cd_cte from dbo.cte c
   where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.tp_modal = $3 and c.status = 100 and c.tp_cte <> 'D'
   order by c.dt_emissao, c.cd_cte
$$;

create function dbo.iscterodoviariook(grp integer, nd integer)
returns table (cd_cte varchar(44))
language sql stable as $$ select * from dbo.cte_autorizado_nd($1, $2, '01') $$;

create function dbo.iscteaereook(grp integer, nd integer)
returns table (cd_cte varchar(44))
language sql stable as $$ select * from dbo.cte_autorizado_nd($1, $2, '02') $$;

-- Whether the CT-e of an ND may be printed: '' when yes; "CT-e não autorizado!" when its newest
-- CT-e was cancelled (status 101); the reason for a missing or cancelled ND.
create function dbo.verificandcte(sessao varchar, grp integer, nd integer, out ret_msg varchar(255))
language sql stable as $$
  select case
           when n.numero_nd is null then 'Nota de Despacho não Existe.'
           when n.status = 'C' then 'Nota de Despacho está Cancelada.'
           when (select c.status from dbo.cte c where c.cod_grupoempresa = $2 and c.numero_nd = $3
                  order by c.dt_emissao desc, c.cd_cte desc limit 1) = 101 then 'CT-e não autorizado!'
           else '' end::varchar(255)
    from (select 1) um
    left join dbo.nota_despacho n on n.cod_grupoempresa = $2 and n.numero_nd = $3
$$;

-- The NF-e access keys of the ND's invoices of goods, in their order.
create function dbo.getchaveacessonfsbynd(grp integer, nd integer)
returns table (cd_danfe varchar(44))
language sql stable as $$
  select f.cd_danfe from dbo.nota_despacho_notafiscal f
   where f.cod_grupoempresa = $1 and f.numero_nd = $2 and coalesce(btrim(f.cd_danfe), '') <> ''
   order by f.sequencia_notafiscal
$$;

-- The ND row the CTRC printer text reads (the dispatch note with its CTRC number). `reservado`
-- is kept for the callers' signature.
create function dbo.stored_imprime_ctrc(cod_grupoempresa integer, numero_nd integer, reservado integer)
returns setof dbo.nota_despacho
language sql stable as $$
  select n.* from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The observation printed on the CTA: the ND's observation and its fiscal comment, joined by
-- " - ", on one line.
create function dbo.getobservacaoimpressaoctario(grp integer, nd integer)
returns varchar
language sql stable as $$
  select coalesce(regexp_replace(concat_ws(' - ', nullif(btrim(n.observacao), ''), nullif(btrim(n.ext_com_fiscal), '')),
                                 '[\r\n]+', ' ', 'g'), '')
    from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- Issue-date change of one road document: `tipo` "A" sets the live CTRC's issue time to
-- `data_hora` ("dd/mm/yyyy hh:mi:ss") and answers "SIM"; any other type changes nothing and
-- answers "NÃO".
create function dbo.stored_iae_ctrc(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
                                    cod_grupoempresa_doc integer, cod_ctrc integer, serie_doc varchar(3),
                                    data_hora varchar(20), inout retorno varchar(3))
language plpgsql volatile as $$
begin
  retorno := 'NÃO';
  if tipo is distinct from 'A' then
    return;
  end if;
  update dbo.ctrc_seq s set data_hora = to_timestamp(stored_iae_ctrc.data_hora, 'DD/MM/YYYY HH24:MI:SS')::timestamp,
                            usuario = dbo.getusuariosessao()
   where s.cod_grupoempresa = stored_iae_ctrc.cod_grupoempresa and s.numero_nd = stored_iae_ctrc.numero_nd
     and s.cod_grupoempresa_doc = stored_iae_ctrc.cod_grupoempresa_doc and s.cod_ctrc = stored_iae_ctrc.cod_ctrc
     and s.serie_doc_fiscal = coalesce(btrim(serie_doc), '') and s.status <> 'C';
  if found then
    retorno := 'SIM';
  end if;
end;
$$;

-- Issue-date change or undo of one air house: "A" sets the live house's issue time and answers
-- "SIM"; "G" with house 0 undoes the conversion (as dbo.stored_status_nota_despacho_house) and
-- answers "SIM". A cancelled house is refused with an error.
create function dbo.stored_iae_house(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
                                     cod_grupoempresa_doc integer, cod_house integer, serie_doc varchar(3),
                                     data_hora varchar(20), inout retorno varchar(3))
language plpgsql volatile as $$
declare
  desfeito record;
begin
  retorno := 'NÃO';
  if tipo = 'G' and coalesce(cod_house, 0) = 0 then
    select * into desfeito from dbo.stored_status_nota_despacho_house('G', stored_iae_house.cod_grupoempresa,
             stored_iae_house.numero_nd, 0, null, -1, serie_doc, stored_iae_house.cod_grupoempresa_doc);
    if desfeito.ret_msg <> '' then
      raise exception '%', desfeito.ret_msg;
    end if;
    retorno := 'SIM';
    return;
  end if;
  if tipo is distinct from 'A' then
    return;
  end if;
  if exists (select 1 from dbo.house_seq s
              where s.cod_grupoempresa = stored_iae_house.cod_grupoempresa and s.numero_nd = stored_iae_house.numero_nd
                and s.cod_house = stored_iae_house.cod_house and s.status = 'C')
     and not exists (select 1 from dbo.house_seq s
              where s.cod_grupoempresa = stored_iae_house.cod_grupoempresa and s.numero_nd = stored_iae_house.numero_nd
                and s.cod_house = stored_iae_house.cod_house and s.status <> 'C') then
    raise exception 'Documento Cancelado! Não é possível alterá-lo.';
  end if;
  update dbo.house_seq s set data_hora = to_timestamp(stored_iae_house.data_hora, 'DD/MM/YYYY HH24:MI:SS')::timestamp,
                             usuario = dbo.getusuariosessao()
   where s.cod_grupoempresa = stored_iae_house.cod_grupoempresa and s.numero_nd = stored_iae_house.numero_nd
     and s.cod_grupoempresa_doc = stored_iae_house.cod_grupoempresa_doc and s.cod_house = stored_iae_house.cod_house
     and s.serie_doc_fiscal = coalesce(btrim(serie_doc), '') and s.status <> 'C';
  if found then
    retorno := 'SIM';
  end if;
end;
$$;

-- The session table of a range dialog, empty: tmpctrc for road documents, tmphouse (with the
-- status) for air houses.
create function dbo.prepara_faixa_documentos(aereo boolean)
returns void
language plpgsql volatile as $$
begin
  if aereo then
    execute 'drop table if exists pg_temp.tmphouse';
    execute 'create temp table tmphouse (empresa integer, grupoempresa_doc integer, house varchar(20), serie varchar(3), '
            'nd integer, datadeemissao timestamp, sel varchar(1), status char(1))';
  else
    execute 'drop table if exists pg_temp.tmpctrc';
    execute 'create temp table tmpctrc (empresa integer, grupoempresa_doc integer, ctrc integer, serie varchar(3), '
            'nd integer, datadeemissao timestamp, sel varchar(1))';
  end if;
end;
$$;

-- Fills the session table of a range dialog with the issued documents of company group `grp`,
-- series `serie` and issuing group `grupo_doc` numbered `inicio` to `fim`: road documents in
-- tmpctrc (cancelled ones left out), air houses in tmphouse (cancelled ones with their status);
-- every row unmarked ("N"). A range of more than 100,001 numbers is refused. Answers the rows.
create function dbo.seleciona_faixa_documentos(aereo boolean, grp integer, grupo_doc integer, serie varchar(3),
                                               inicio integer, fim integer)
returns integer
language plpgsql volatile as $$
declare
  linhas integer;
begin
  if fim::bigint - inicio::bigint > 100000 then
    raise exception 'Faixa muito grande: informe no máximo 100.001 números.';
  end if;
  perform dbo.prepara_faixa_documentos(aereo);
  if aereo then
    insert into pg_temp.tmphouse
    select s.cod_grupoempresa, s.cod_grupoempresa_doc, s.cod_house::varchar, s.serie_doc_fiscal, s.numero_nd, s.data_hora,
           'N', s.status
      from dbo.house_seq s
     where s.cod_grupoempresa = grp and s.cod_grupoempresa_doc = grupo_doc
       and s.serie_doc_fiscal = coalesce(btrim(serie), '') and s.cod_house between inicio and fim;
  else
    insert into pg_temp.tmpctrc
    select s.cod_grupoempresa, s.cod_grupoempresa_doc, s.cod_ctrc, s.serie_doc_fiscal, s.numero_nd, s.data_hora, 'N'
      from dbo.ctrc_seq s
     where s.cod_grupoempresa = grp and s.cod_grupoempresa_doc = grupo_doc
       and s.serie_doc_fiscal = coalesce(btrim(serie), '') and s.cod_ctrc between inicio and fim and s.status <> 'C';
  end if;
  get diagnostics linhas = row_count;
  return linhas;
end;
$$;

-- The rows of a range dialog applied in one call: `linhas` is a JSON array of objects (empresa,
-- grupo_doc, numero, serie, nd, tipo, data_hora). Road documents are changed in one statement:
-- rows of type "A" get their issue time (answer "SIM"), any other row changes nothing ("NÃO").
-- Air houses run one by one through dbo.stored_iae_house, so that a refused row leaves the others
-- applied. Answers per row (its position from 0) the answer, or the error that refused it.
create function dbo.stored_iae_documentos_lote(aereo boolean, linhas jsonb)
returns table (indice integer, retorno varchar(3), erro varchar)
language plpgsql volatile as $$
declare
  l record;
  quem varchar := dbo.getusuariosessao();
begin
  if not aereo then
    return query
    with entrada as (
      select (e.ordem - 1)::integer as i, e.valor as v
        from jsonb_array_elements(linhas) with ordinality e(valor, ordem)
    ), alterados as (
      update dbo.ctrc_seq s
         set data_hora = to_timestamp(entrada.v->>'data_hora', 'DD/MM/YYYY HH24:MI:SS')::timestamp, usuario = quem
        from entrada
       where entrada.v->>'tipo' = 'A'
         and s.cod_grupoempresa = (entrada.v->>'empresa')::integer and s.numero_nd = (entrada.v->>'nd')::integer
         and s.cod_grupoempresa_doc = (entrada.v->>'grupo_doc')::integer
         and s.cod_ctrc = (entrada.v->>'numero')::integer
         and s.serie_doc_fiscal = coalesce(btrim(entrada.v->>'serie'), '') and s.status <> 'C'
      returning entrada.i
    )
    select entrada.i, (case when a.i is null then 'NÃO' else 'SIM' end)::varchar(3), null::varchar
      from entrada left join (select distinct alterados.i from alterados) a on a.i = entrada.i
     order by entrada.i;
    return;
  end if;
  for l in select (e.ordem - 1)::integer as ordem, e.valor from jsonb_array_elements(linhas) with ordinality e(valor, ordem)
  loop
    indice := l.ordem;
    erro := null;
    retorno := null;
    begin
      select r.retorno into retorno
        from dbo.stored_iae_house(l.valor->>'tipo', (l.valor->>'empresa')::integer, (l.valor->>'nd')::integer,
                                  (l.valor->>'grupo_doc')::integer, (l.valor->>'numero')::integer, l.valor->>'serie',
                                  l.valor->>'data_hora', '') r;
    exception when others then
      erro := sqlerrm;
    end;
    return next;
  end loop;
end;
$$;

-- The tax preview of one ND of a batch list (dbo.stored_preview_converte_nd_ctr_cta), answered as
-- a row even when it fails: `erro` then holds the refusal, so that one query previews a whole
-- selection, each ND in a subtransaction of its own.
create function dbo.preview_converte_nd_lote(tipo integer, cod_grupoempresa integer, numero_nd integer)
returns table (aliquota_icms numeric, base_icms numeric, base_calculo numeric, valor_tot_frete numeric,
               com_fiscal varchar, aliquota_iss numeric, vl_iss numeric, cfop varchar, decreto varchar, erro text)
language plpgsql stable as $$
begin
  select p.aliquota_icms, p.base_icms, p.base_calculo, p.valor_tot_frete, p.com_fiscal, p.aliquota_iss, p.vl_iss, p.cfop,
         p.decreto
    into aliquota_icms, base_icms, base_calculo, valor_tot_frete, com_fiscal, aliquota_iss, vl_iss, cfop, decreto
    from dbo.stored_preview_converte_nd_ctr_cta(tipo, preview_converte_nd_lote.cod_grupoempresa,
                                                preview_converte_nd_lote.numero_nd) p;
  return next;
exception when others then
  erro := sqlerrm;
  return next;
end;
$$;
