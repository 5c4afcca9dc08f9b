-- Rules and texts of the printed dispatch note, its labels and its CT-e.

-- Whether the company group is configured for a way of printing (dbo.grupo_impressao_nd).
create function dbo.grupo_impressao_configurado(papel varchar, grp integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.grupo_impressao_nd g where g.papel = $1 and g.cod_grupoempresa = $2)
$$;

-- Puts company group `grp` under a way of printing `papel` (`ligado`) or takes it out of it; the
-- company group screen keeps the electronic regime (EMITE_CTE) this way.
create function dbo.define_grupo_impressao(papel varchar, grp integer, ligado boolean)
returns void
language sql volatile as $$
  delete from dbo.grupo_impressao_nd g where g.papel = $1 and g.cod_grupoempresa = $2 and not coalesce($3, false);
  insert into dbo.grupo_impressao_nd (papel, cod_grupoempresa) select $1, $2 where coalesce($3, false)
  on conflict do nothing;
$$;

-- 'SIM' when the dispatch note exists, 'NÃO' otherwise.
create function dbo.stored_fk_notadespacho(cod_grupoempresa integer, numero_nd integer, out retorna varchar(3))
language sql stable as $$
  select dbo.simnao(exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2))
$$;

-- The competence airport code of an airport code: the code that answers for it, else itself.
create function dbo.sigla_competencia(sigla varchar)
returns varchar(3)
language sql stable as $$
  select coalesce((select coalesce(nullif(btrim(s.sig_competencia), ''), s.sigla) from dbo.siglaaerea s
                    where s.sigla = upper(btrim($1))), upper(btrim($1)), '')::varchar(3)
$$;

-- The competence code of the ND's origin (the sender's airport) or destination (the recipient's);
-- empty when none.
create function dbo.sigla_competencia_nd(grp integer, nd integer, origem boolean)
returns varchar(3)
language sql stable as $$
  select coalesce((select dbo.sigla_competencia(case when $3 then n.rem_siglaaerea else n.dest_siglaaerea end)
                     from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2), '')::varchar(3)
$$;

create function dbo.getsigcompetenciandorigem(grp integer, nd integer)
returns varchar(3)
language sql stable as $$ select dbo.sigla_competencia_nd($1, $2, true) $$;

create function dbo.getsigcompetencianddestino(grp integer, nd integer)
returns varchar(3)
language sql stable as $$ select dbo.sigla_competencia_nd($1, $2, false) $$;

-- The delivery route of a destination postcode: the narrowest range of dbo.rota_cep holding it;
-- null when no range does. `via` is kept for the callers' signature.
create function dbo.getrota(cep varchar, via varchar)
returns varchar(10)
language sql stable as $$
  select r.rota from dbo.rota_cep r
   where regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g') between r.cep_ini and r.cep_fim
   order by r.cep_fim::bigint - r.cep_ini::bigint, r.id
   limit 1
$$;

-- The route of an ND: of its delivery place's postcode when it has one, else of the recipient's.
create function dbo.getrotand(grp integer, nd integer)
returns varchar(10)
language sql stable as $$
  select dbo.getrota(coalesce(nullif(btrim(n.local_entrega_cep), ''), n.dest_cep), '')
    from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The BIN code of a destination airport in the stock location of the user; empty when none.
create function dbo.getsiglaaereabin(cod_grupoempresa_usua integer, usuario varchar, destino varchar)
returns varchar(10)
language sql stable as $$
  select coalesce((select b.cd_bin from dbo.siglaaerea_bin b
                     join dbo.modulousua m on m.id_local = b.id_local
                    where m.cod_grupoempresa = $1 and upper(m.usuario) = upper(btrim($2))
                      and b.sigla = upper(btrim($3))
                    limit 1), '')::varchar(10)
$$;

-- The miscellaneous documents that travel with a document (`tipo` as in docto_diversos_item:
-- "C" a pick-up order, "E" a dispatch note), as one text "SIGLA: number" joined by blanks.
-- `formato` 1 is that text; any other value gives the numbers alone.
create function dbo.getdoctodiversos(sig varchar, nd integer, tipo varchar, formato integer)
returns varchar(255)
language sql stable as $$
  select coalesce(left(string_agg(case when $4 = 1 then d.sigla_docto || ': ' || i.num_docto_div
                                        else i.num_docto_div end, ' ' order by i.id), 255), '')::varchar(255)
    from dbo.docto_diversos_item i
    join dbo.docto_diversos d on d.id_docto = i.id_docto
   where i.tp_doc = $3 and upper(i.sig_grupo_emp) = upper(btrim($1)) and i.num_doc = $2::text
$$;

-- The documents of a dispatch note (by the group's sigla and the ND number), one row each.
-- `id_docto` 0 and an empty `sigla_docto` stand for every type.
create function dbo.getdoctodiversosbynumdoc(id_docto integer, sigla_docto varchar, sig_grupo_emp varchar,
                                             num_doc integer)
returns table (id_docto integer, sigla_docto varchar(5), num_docto_div varchar(20))
language sql stable as $$
  select d.id_docto, d.sigla_docto, i.num_docto_div
    from dbo.docto_diversos_item i
    join dbo.docto_diversos d on d.id_docto = i.id_docto
   where i.tp_doc = 'E' and upper(i.sig_grupo_emp) = upper(btrim($3)) and i.num_doc = $4::text
     and ($1 = 0 or d.id_docto = $1) and (coalesce($2, '') = '' or upper(d.sigla_docto) = upper($2))
   order by i.id
$$;

-- The ND's printed note on its fiscal terms: the note of its service, then its tax decree.
create function dbo.getndcomentariodoctofiscal(grp integer, nd integer)
returns varchar(400)
language sql stable as $$
  select btrim(concat_ws(' ', nullif(btrim(s.observacao_nd), ''), nullif(btrim(n.ext_decreto), '')))::varchar(400)
    from dbo.nota_despacho n
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The urgency text of an ND: "EMERGENCIA" when its emergency charge is applied, "HOT SITUATION"
-- when its hot-situation charge is, both joined by " / ", empty otherwise.
create function dbo.gettextoemergencia(grp integer, nd integer)
returns varchar(40)
language sql stable as $$
  select coalesce(concat_ws(' / ',
           case when upper(coalesce(n.emergencia_calc, 'N')) = 'S' and coalesce(n.emergencia_valor, 0) > 0
                then 'EMERGENCIA' end,
           case when upper(coalesce(n.hotsituation_calc, 'N')) = 'S' and coalesce(n.hotsituation_valor, 0) > 0
                then 'HOT SITUATION' end), '')::varchar(40)
    from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- Whether the client requires NF rows for a content: its own rule for the content, else the
-- content's rule.
create function dbo.clienteexigenf(cnpj varchar, id_conteudo integer)
returns boolean
language sql stable as $$
  select coalesce((select cc.exige_nf from dbo.cliente_conteudo cc
                    where cc.cod_cnpj_cpf = btrim($1) and cc.id_conteudo = $2),
                  (select c.tp_exige_nf from dbo.conteudo c where c.id_conteudo = $2), false)
$$;

-- Whether the client requires cubage rows for a content (its own rule; false without one).
create function dbo.clienteexigecubagem(cnpj varchar, id_conteudo integer)
returns boolean
language sql stable as $$
  select coalesce((select cc.exige_cubagem from dbo.cliente_conteudo cc
                    where cc.cod_cnpj_cpf = btrim($1) and cc.id_conteudo = $2), false)
$$;

-- The modal of an ND's CT-e: "R" road, "A" air, from its service's CT-e modal, else from its
-- tariff kind (air and express fly; road and postal go by road), which an ND not calculated yet
-- takes from the service chosen for it.
create function dbo.modal_cte_nd(grp integer, nd integer)
returns varchar(1)
language sql stable as $$
  select case coalesce(s.cd_modal_cte, '')
           when '01' then 'R' when '02' then 'A'
           else case coalesce(n.tipo_tabela, s.tp_tarifa)
                  when 'A' then 'A' when 'E' then 'A' when 'R' then 'R' when 'C' then 'R' end
         end::varchar(1)
    from dbo.nota_despacho n
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- May the ND be printed? A missing (unsaved), cancelled, unfinished or uncalculated ND is refused
-- in `ret_msg`. `tp_exigecte`: the ND may be printed, its group is under the electronic regime
-- and its modal is road or air, so its document is the CT-e. A refusal never asks for a CT-e: the
-- screen queues one only for a note that may be printed. `url_especifica_cliente`: the ND may be
-- printed but its client's documents are still missing (the checks of dbo.consiste_doctos_impressao
-- for the session's user and group), and the client keeps a page where they are informed: the
-- start of that page's address (the screen adds the session and the note).
create function dbo.stored_permite_imprimir_nd(grp integer, nd integer, out tp_exigecte boolean,
                                               out ret_msg varchar(255), out url_especifica_cliente varchar(255))
language plpgsql stable as $$
declare
  nota record;
  grupo_sessao integer;
  usuario_sessao varchar;
  pagador varchar(14);
begin
  tp_exigecte := false;
  ret_msg := '';
  url_especifica_cliente := '';
  select n.status, n.status_transacao, n.valor_tot_frete_nd, n.tarifa_calc, n.sigla_grupoempresa, n.conteudo,
         n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf into nota
    from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd;
  if not found then
    ret_msg := 'Nota de Despacho não encontrada. Grave a ND antes de imprimir.';
  elsif nota.status = 'C' then
    ret_msg := 'Não é possível imprimir Nota de Despacho Cancelada!';
  elsif coalesce(nota.status_transacao, 'ERRO') <> 'OK' then
    ret_msg := 'A gravação desta ND não foi concluída. Grave a ND novamente antes de imprimir.';
  elsif nota.valor_tot_frete_nd is null then
    ret_msg := 'ND não calculada. Calcule e grave a ND antes de imprimir.';
  else
    tp_exigecte := dbo.grupo_impressao_configurado('EMITE_CTE', grp)
                   and coalesce(dbo.modal_cte_nd(grp, nd), '') in ('R', 'A');
    pagador := coalesce(dbo.cnpj_pagador_nd(grp, nd), '');
    select i.cod_grupoempresa, i.usuario into grupo_sessao, usuario_sessao from dbo.identidade_sessao() i;
    if not dbo.consiste_doctos_impressao(grp, nd, nota.sigla_grupoempresa, pagador, nota.rem_cod_cnpj_cpf, nota.conteudo,
                                         grupo_sessao, coalesce(usuario_sessao, session_user::varchar)) then
      url_especifica_cliente := coalesce(dbo.getespecificacliente(pagador, nota.rem_cod_cnpj_cpf, nota.dest_cod_cnpj_cpf), '');
    end if;
  end if;
end $$;

-- May the ND's volume labels be printed? A missing or cancelled ND, or one without volumes, is
-- refused in `ret_msg`.
create function dbo.stored_permite_impressao_etiqueta(grp integer, nd integer, out ret_msg varchar(255))
language sql stable as $$
  select coalesce((select case when n.status = 'C' then 'Não é possível imprimir etiquetas de ND Cancelada!'
                               when coalesce(n.quant_tot_volume, 0) <= 0 then 'ND sem volumes: não há etiquetas a imprimir.'
                               else '' end
                     from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2),
                  'Nota de Despacho não encontrada.')::varchar(255)
$$;

-- Checks one NF row of an ND before printing: a number is present, the value is not negative,
-- and no other live ND of the same sender carries the same NF number.
create function dbo.stored_nota_despacho_notafiscal_consiste(cod_grupoempresa integer, numero_nd integer,
  numero_notafiscal varchar, valor_notafiscal numeric, cnpj_pagador varchar, cnpj_remetente varchar,
  cnpj_destinatario varchar, preemissao varchar, out ret_msg varchar(255))
language plpgsql stable as $$
declare
  outra record;
begin
  ret_msg := '';
  if coalesce(btrim(numero_notafiscal), '') = '' then
    ret_msg := 'Número da Nota Fiscal não informado!';
    return;
  end if;
  if coalesce(valor_notafiscal, 0) < 0 then
    ret_msg := format('Valor da Nota Fiscal %s inválido!', btrim(numero_notafiscal));
    return;
  end if;
  select n.cod_grupoempresa, n.numero_nd into outra
    from dbo.nota_despacho_notafiscal f
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
   where btrim(f.numero_notafiscal) = btrim(stored_nota_despacho_notafiscal_consiste.numero_notafiscal)
     and n.rem_cod_cnpj_cpf = btrim(cnpj_remetente)
     and coalesce(n.status, '') <> 'C'
     and (n.cod_grupoempresa, n.numero_nd) <> (stored_nota_despacho_notafiscal_consiste.cod_grupoempresa,
                                               stored_nota_despacho_notafiscal_consiste.numero_nd)
   order by n.data_emissao desc nulls last
   limit 1;
  if found then
    ret_msg := format('A Nota Fiscal %s deste remetente já consta na ND %s - %s!', btrim(numero_notafiscal),
                      outra.cod_grupoempresa, outra.numero_nd);
  end if;
end $$;

-- The NF rows of a print checked in one request, each as dbo.stored_nota_despacho_notafiscal_consiste
-- checks it, from the first: `nfs` is a JSON array of {"numero", "valor"}. Answers the position
-- (from 0) of the first row refused with its refusal, or no position and an empty text.
create function dbo.consiste_nfs_impressao(grp integer, nd integer, nfs jsonb, cnpj_pagador varchar,
                                           cnpj_remetente varchar, cnpj_destinatario varchar, preemissao varchar,
                                           out linha integer, out ret_msg varchar(255))
language plpgsql stable as $$
declare
  nf record;
begin
  ret_msg := '';
  for nf in select e.ordem - 1 as posicao, e.valor ->> 'numero' as numero, (e.valor ->> 'valor')::numeric as valor
              from jsonb_array_elements(nfs) with ordinality as e (valor, ordem) order by e.ordem loop
    select c.ret_msg into ret_msg
      from dbo.stored_nota_despacho_notafiscal_consiste(grp, nd, nf.numero, nf.valor, cnpj_pagador, cnpj_remetente,
                                                         cnpj_destinatario, preemissao) c;
    ret_msg := coalesce(btrim(ret_msg), '');
    if ret_msg <> '' then
      linha := nf.posicao;
      return;
    end if;
  end loop;
end $$;

-- Whether the payer `cnpj` demands, for the note's content `conteudo` (its description), its NFs
-- (`exigencia` "NF") or its cubage ("CUBAGEM").
create function dbo.cliente_exige_impressao(exigencia varchar, cnpj varchar, conteudo varchar)
returns boolean
language sql stable as $$
  select coalesce(case $1 when 'NF' then dbo.clienteexigenf(btrim($2), c.id_conteudo)
                          when 'CUBAGEM' then dbo.clienteexigecubagem(btrim($2), c.id_conteudo) end, false)
    from (select 1) um
    left join lateral (select x.id_conteudo from dbo.conteudo x where upper(x.ds_conteudo) = upper(btrim($3)) limit 1) c
      on true
$$;

-- The cubage a print demands: a note without cubage rows (`linhas_cubagem` 0) issued after
-- 2 December 2012 whose payer demands cubage for its content is refused.
create function dbo.consiste_cubagem_impressao(linhas_cubagem integer, emissao timestamp, cnpj_pagador varchar,
                                               conteudo varchar)
returns varchar
language sql stable as $$
  select case when coalesce($1, 0) = 0 and $2 > timestamp '2012-12-02 00:00'
                   and dbo.cliente_exige_impressao('CUBAGEM', $3, $4)
              then 'Favor informar os dados de cubagem!' else '' end::varchar
$$;

-- Whether the client's documents let the note print, the exemptions in the order they are
-- tested: the exempt group; a payer root that demands nothing; a sender root of its own that
-- demands nothing; a user of function 1 or 3 in the logged group; a content that does not demand
-- documents; the documents are present.
create function dbo.consiste_doctos_impressao(grp integer, nd integer, sigla_grupo varchar, cnpj_pagador varchar,
                                              cnpj_remetente varchar, conteudo varchar, grupo_logado integer,
                                              usuario varchar)
returns boolean
language sql stable as $$
  select dbo.grupo_impressao_configurado('ISENTO_DOCTOS', $1)
      or not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf like left(btrim($4), 8) || '%'
                        and c.tp_exige_docto_diversos)
      or (not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf like left(btrim($5), 8) || '%'
                         and c.tp_exige_docto_diversos) and left(btrim($5), 8) <> left(btrim($4), 8))
      or exists (select 1 from dbo.modulousua m where m.cod_grupoempresa = $7
                    and upper(m.usuario) = upper(btrim($8)) and m.id_funcao in (1, 3))
      or not coalesce((select cc.exige_docto_diversos from dbo.cliente_conteudo cc
                         join dbo.conteudo ct on ct.id_conteudo = cc.id_conteudo
                        where cc.cod_cnpj_cpf = btrim($4) and upper(ct.ds_conteudo) = upper(btrim($6))),
                      (select bool_or(cc.exige_docto_diversos) from dbo.cliente_conteudo cc
                         join dbo.conteudo ct on ct.id_conteudo = cc.id_conteudo
                        where cc.cod_cnpj_cpf like left(btrim($4), 8) || '%' and upper(ct.ds_conteudo) = upper(btrim($6))),
                      true)
      or exists (select 1 from dbo.getdoctodiversosbynumdoc(0, '', btrim($3), $2) d
                  where coalesce(btrim(d.num_docto_div), '') <> '')
$$;

-- Every check of a print in one request, in the order the print shows their answers: the
-- payer's tax id, the warning of a payer with services of its own, then the first refusal of the
-- NFs (`linha_nf`: the refused row, from 0), of the cubage and of the client's documents. `nfs`
-- as for dbo.consiste_nfs_impressao; the note's other data as the print dialog holds them.
create function dbo.checagens_impressao_nd(grp integer, nd integer, nfs jsonb, linhas_cubagem integer,
                                           emissao timestamp, conteudo varchar, sigla_grupo varchar,
                                           cnpj_remetente varchar, cnpj_destinatario varchar, preemissao varchar,
                                           grupo_logado integer, usuario varchar,
                                           out cnpj_pagador varchar, out aviso varchar, out linha_nf integer,
                                           out recusa varchar)
language plpgsql stable as $$
begin
  cnpj_pagador := coalesce(dbo.cnpj_pagador_nd(grp, nd), '');
  select coalesce(s.ret_inf, '') into aviso from dbo.stored_nota_despacho_impressao_servico_consiste(grp, nd) s;
  recusa := '';
  if jsonb_array_length(coalesce(nfs, '[]')) = 0 then
    if dbo.cliente_exige_impressao('NF', cnpj_pagador, conteudo) then
      recusa := 'Favor informar os dados de Nota(s) Fiscal(is)!';
    end if;
  else
    select c.linha, c.ret_msg into linha_nf, recusa
      from dbo.consiste_nfs_impressao(grp, nd, nfs, cnpj_pagador, cnpj_remetente, cnpj_destinatario, preemissao) c;
  end if;
  if coalesce(recusa, '') = '' then
    recusa := dbo.consiste_cubagem_impressao(linhas_cubagem, emissao, cnpj_pagador, conteudo);
  end if;
  if recusa = '' and not dbo.consiste_doctos_impressao(grp, nd, sigla_grupo, cnpj_pagador, cnpj_remetente, conteudo,
                                                        grupo_logado, usuario) then
    recusa := 'Favor informar as especificações exigidas pelo cliente!';
  end if;
end $$;

-- A warning before printing: the payer has active services and the ND names none.
create function dbo.stored_nota_despacho_impressao_servico_consiste(cod_grupoempresa integer, numero_nd integer,
                                                                    out ret_inf varchar(255))
language sql stable as $$
  select coalesce((select 'O pagador possui serviço cadastrado e esta ND foi emitida sem serviço.'
                     from dbo.nota_despacho n
                    where n.cod_grupoempresa = $1 and n.numero_nd = $2 and n.ext_id_servico is null
                      and exists (select 1 from dbo.servico s
                                   where not s.inativo
                                     and s.cd_cnpj_cpf = case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf
                                                                        when 'F' then n.dest_cod_cnpj_cpf
                                                                        else n.ter_cod_cnpj_cpf end)), '')::varchar(255)
$$;

-- The payer's tax id of an ND (by who pays: sender, recipient or third party).
create function dbo.cnpj_pagador_nd(grp integer, nd integer)
returns varchar(14)
language sql stable as $$
  select case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                        else n.ter_cod_cnpj_cpf end::varchar(14)
    from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- Links the service an ND without one should carry: when its payer has exactly one active
-- service of the ND's tariff kind, the ND takes it. Nothing changes otherwise.
create function dbo.stored_nota_despacho_consiste_servico(grupo integer, nd integer)
returns void
language plpgsql as $$
declare
  servicos integer[];
begin
  select array_agg(s.id_servico) into servicos
    from dbo.nota_despacho n
    join dbo.servico s on s.cd_cnpj_cpf = dbo.cnpj_pagador_nd(n.cod_grupoempresa, n.numero_nd)
                      and not s.inativo and upper(coalesce(s.tp_tarifa, '')) = upper(coalesce(n.tipo_tabela, ''))
   where n.cod_grupoempresa = grupo and n.numero_nd = nd and n.ext_id_servico is null;
  if coalesce(array_length(servicos, 1), 0) = 1 then
    update dbo.nota_despacho n set ext_id_servico = servicos[1]
     where n.cod_grupoempresa = grupo and n.numero_nd = nd;
  end if;
end $$;

-- A CT-e status code with the tax authority's words, as the CT-e log shows it ("100-Autorizado o
-- uso do CT-e"); a code without known words stands alone.
create function dbo.texto_status_cte(cstat integer)
returns varchar(255)
language sql immutable as $$
  select (cstat::text || coalesce('-' || case cstat
                                           when 100 then 'Autorizado o uso do CT-e'
                                           when 101 then 'Cancelamento de CT-e homologado'
                                           when 103 then 'Lote recebido com sucesso'
                                           when 104 then 'Lote processado'
                                           when 105 then 'Lote em processamento'
                                           when 110 then 'Uso Denegado'
                                         end, ''))::varchar(255)
$$;

-- The CT-e state of an ND: `isvalid` when it has an authorised CT-e (status 100), the modal of its
-- CT-e ("R"/"A"), the key of its newest CT-e and that CT-e's last authority text.
create function dbo.getcteinfbynd(grp integer, nd integer)
returns table (isvalid boolean, tp_modal varchar(1), cd_cte varchar(44), cm_autorizacao varchar(255))
language sql stable as $$
  select exists (select 1 from dbo.cte c where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.status = 100
                                          and c.tp_cte <> 'D'),
         dbo.modal_cte_nd($1, $2),
         u.cd_cte,
         coalesce((select h.cm_situacao from dbo.cte_historico h where h.cd_cte = u.cd_cte
                    order by h.dt_situacao desc, h.id desc limit 1), dbo.texto_status_cte(u.status))::varchar(255)
    from dbo.nota_despacho n
    left join lateral (select c.cd_cte, c.status from dbo.cte c
                        where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.tp_cte <> 'D'
                        order by c.dt_emissao desc, c.cd_cte desc limit 1) u on true
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The CT-e history of an ND, newest first; `cstat` 0 lists every status, another value only
-- that status. `reservado` is kept for the callers' signature.
create function dbo.getctehist(grp integer, nd integer, reservado integer, cstat integer)
returns table (usuario varchar(15), dt_situacao timestamp, ds_situacao varchar(60), cm_situacao varchar(255),
               nr_cte varchar(9), vl_icms numeric(19,4), vl_frete numeric(19,4), ds_modal varchar(20),
               ds_cte varchar(20), ds_serv varchar(255), cd_cte varchar(44))
language sql stable as $$
  select h.usuario, h.dt_situacao, h.ds_situacao, h.cm_situacao,
         substr(h.cd_cte, 26, 9)::varchar(9), n.ext_valor_icms, n.valor_tot_frete_nd,
         (case coalesce(c.tp_modal, '') when '01' then 'Rodoviário' when '02' then 'Aéreo' else '' end)::varchar(20),
         (case coalesce(c.tp_cte, 'N') when 'C' then 'Complemento' when 'D' then 'Desmembrado' else 'Normal' end)::varchar(20),
         s.ds_servico, h.cd_cte
    from dbo.cte_historico h
    join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero_nd
    left join dbo.cte c on c.cd_cte = h.cd_cte
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where h.cod_grupoempresa = $1 and h.numero_nd = $2 and ($4 = 0 or h.cstat = $4)
   order by h.dt_situacao desc, h.id desc
$$;

-- Links a CT-e the web application issued to the ND (runs as the owner: the program's role only
-- reads dbo.cte). Refused when the key is unknown, or when
-- the CT-e belongs to another ND that still holds it (not cancelled).
create function dbo.stored_atrela_cte_liberado_nd_ext(grp integer, nd integer, cdcte varchar, out ret_msg varchar(255))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  atual record;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento ND', array['Alterar']);
  ret_msg := '';
  select c.cod_grupoempresa, c.numero_nd, c.status into atual from dbo.cte c where c.cd_cte = btrim(cdcte) for update;
  if not found then
    ret_msg := 'CT-e não encontrado.';
    return;
  end if;
  if (atual.cod_grupoempresa, atual.numero_nd) = (grp, nd) then
    ret_msg := 'Este CT-e já está vinculado a esta ND.';
    return;
  end if;
  if atual.status <> 101 and exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = atual.cod_grupoempresa
                                        and n.numero_nd = atual.numero_nd and coalesce(n.status, '') <> 'C') then
    ret_msg := format('Este CT-e está vinculado à ND %s - %s.', atual.cod_grupoempresa, atual.numero_nd);
    return;
  end if;
  update dbo.cte c set cod_grupoempresa = grp, numero_nd = nd where c.cd_cte = btrim(cdcte);
  insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario)
  values (grp, nd, btrim(cdcte), atual.status, 'Vinculado',
          format('Vinculado da ND %s - %s', atual.cod_grupoempresa, atual.numero_nd), dbo.getusuariosessao());
end $$;

-- Splits a complement CT-e off the ND: it stays on record but no longer counts as the ND's CT-e
-- (runs as the owner, as the link does).
create function dbo.stored_desmembrar_cte_complementar(grp integer, nd integer, cdcte varchar, out ret_msg varchar(255))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento ND', array['Alterar']);
  ret_msg := '';
  update dbo.cte c set tp_cte = 'D'
   where c.cd_cte = btrim(cdcte) and c.cod_grupoempresa = grp and c.numero_nd = nd and c.tp_cte = 'C';
  if not found then
    ret_msg := 'Somente um CT-e de Complemento desta ND pode ser desmembrado.';
    return;
  end if;
  insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, ds_situacao, cm_situacao, usuario)
  values (grp, nd, btrim(cdcte), 'Desmembrado', 'CT-e de Complemento desmembrado', dbo.getusuariosessao());
end $$;

-- Queues the ND's CT-e with the minimum freight. Refused for a missing or cancelled ND, one that
-- already has an authorised CT-e, one already waiting in the queue, or one whose modal is unknown.
create function dbo.stored_gerar_cte_frete_minimo(grp integer, nd integer, out ret_msg varchar(255))
language plpgsql as $$
declare
  nota record;
  modal varchar;
begin
  ret_msg := '';
  select n.status into nota from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd;
  if not found or nota.status = 'C' then
    ret_msg := 'ND inexistente ou cancelada.';
    return;
  end if;
  if exists (select 1 from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.status = 100
                                       and c.tp_cte <> 'D') then
    ret_msg := 'Esta ND já possui CT-e autorizado.';
    return;
  end if;
  if exists (select 1 from dbo.cte_job j where j.cod_grupoempresa = grp and j.numero_nd = nd and j.dt_processado is null) then
    ret_msg := 'O CT-e desta ND já está na fila de emissão.';
    return;
  end if;
  modal := dbo.modal_cte_nd(grp, nd);
  if modal is null then
    ret_msg := 'Não foi possível definir o modal desta operação!';
    return;
  end if;
  insert into dbo.cte_job (cod_grupoempresa, numero_nd, id_usuario, tp_modal, frete_minimo)
  values (grp, nd, (select m.id_usuario from dbo.modulousua m
                     join dbo.identidade_sessao() i on i.cod_grupoempresa = m.cod_grupoempresa and upper(i.usuario) = upper(m.usuario)),
          case modal when 'R' then '01' else '02' end, true);
end $$;

-- Every text the printed ND derives from other tables, in one row: the user who changed the ND
-- last, its prefix, the route of its recipient's postcode and of the ND, its miscellaneous
-- documents, its urgency text and whether the emergency is external, its fiscal note, its route
-- of competence codes, the payer (tax id, name, the client percentages of its tariff and
-- surcharge groups), the place of issue, the cities of its pick-up and delivery places, its NF
-- count, its service's modal and its destination code.
create function dbo.textos_impressao_nd(grp integer, nd integer)
returns table (ultimo_alterador varchar(15), id_prefixo integer, cd_prefixo varchar(20), rota varchar(10),
               rota_nd varchar(10), docto_diversos varchar(255), texto_emergencia varchar(40),
               emergencia_externa boolean, comentario_docto_fiscal varchar(400), trecho varchar(7),
               cnpj_pagador varchar(14), nome_pagador varchar(100), perc_tarifa integer, perc_generalidade integer,
               local_emissao varchar(50), local_coleta_cidade varchar(50), local_coleta_uf varchar(2),
               local_entrega_cidade varchar(50), local_entrega_uf varchar(2), qt_notas integer,
               ds_modal varchar(255), sig_destino varchar(3))
language sql stable as $$
  select (select a.usuario from dbo.nota_despacho_alteracoes a
           where a.cod_grupoempresa = n.cod_grupoempresa and a.numero_nd = n.numero_nd
           order by a.id desc limit 1)::varchar(15),
         p.id_prefixo, p.cd_prefixo,
         dbo.getrota(n.dest_cep, ''), dbo.getrotand(n.cod_grupoempresa, n.numero_nd),
         dbo.getdoctodiversos(g.sigla, n.numero_nd, 'E', 1),
         dbo.gettextoemergencia(n.cod_grupoempresa, n.numero_nd),
         coalesce(dbo.defineemergenciaext(n.emergencia_calc, n.emergencia_valor, n.hotsituation_calc,
                                          n.hotsituation_valor, n.tipo_tabela, n.ext_id_servico,
                                          coalesce(n.cod_grupoempresa_coleta, 0), coalesce(n.cod_coleta, 0)), false),
         dbo.getndcomentariodoctofiscal(n.cod_grupoempresa, n.numero_nd),
         (dbo.getsigcompetenciandorigem(n.cod_grupoempresa, n.numero_nd) || '/'
          || dbo.getsigcompetencianddestino(n.cod_grupoempresa, n.numero_nd))::varchar(7),
         pg.codigo_cnpj_cpf, pg.nome,
         round(coalesce(case n.tipo_tabela when 'A' then pg.perc_aerea when 'R' then pg.perc_rodoviaria
                                            when 'C' then pg.perc_correio when 'E' then pg.perc_expressa end, 0))::integer,
         round(coalesce(pg.perc_generalidade, 0))::integer,
         (case when dbo.grupo_impressao_configurado('LOCAL_EMISSAO_CLIENTE', n.cod_grupoempresa)
                    and coalesce(btrim(le.local_emissao_ctr), '') <> ''
               then le.local_emissao_ctr else ci.descricao end)::varchar(50),
         cc.descricao, cc.sig_estado, ce.descricao, ce.sig_estado,
         (select count(*) from dbo.nota_despacho_notafiscal f
           where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd)::integer,
         (select m.ds_modal from dbo.servico s join dbo.operacao_modal m on m.id_modal = s.id_modal
           where s.id_servico = n.ext_id_servico),
         dbo.getsigcompetencianddestino(n.cod_grupoempresa, n.numero_nd)
    from dbo.nota_despacho n
    left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
    left join dbo.cidade ci on ci.codigo = g.cod_cidade
    left join dbo.prefixo p on p.id_prefixo = n.id_prefixo
    left join dbo.cliente pg on pg.codigo_cnpj_cpf = dbo.cnpj_pagador_nd(n.cod_grupoempresa, n.numero_nd)
    left join dbo.cliente_local_emissao le on le.codigo_cnpj_cpf = pg.codigo_cnpj_cpf
    left join dbo.cidade cc on cc.codigo = n.local_coleta_cod_cidade
    left join dbo.cidade ce on ce.codigo = n.local_entrega_cod_cidade
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- The ND as plain text lines built here, for the groups whose NDs the database lays out and for
-- the newer layout. Lines, in order (values with two decimals and a decimal comma; the freight
-- prints as 0,00 without `imprime_valor`):
--   1 "<sigla>-<group> ND <number>", blanks to column 50, "Emissão: dd/mm/yyyy hh:mi"
--   2 "Trecho: <origin>/<destination>  Rota: <route>"
--   3 "Remetente: <name>  CNPJ/CPF: <tax id>"      4 "  <address> - <district> - <city>/<state>"
--   5 "Destinatário: <name>  CNPJ/CPF: <tax id>"   6 "  <address> - <district> - <city>/<state>"
--   7 "NFs: <nf_notafiscal>"
--   8 "Conteúdo: <content>  Embalagem: <packing>  Volumes: <n>  Peso: <taxed weight>"
--   9 "Valor NF: <goods value>  Frete: <freight>"
--  10 the trimmed `nf_observacao`, only when it is not empty
--  11 "Obs.: <observation>", only when the ND has one
-- No row for an ND that does not exist.
create function dbo.linhas_nd_servidor(grp integer, nd integer, imprime_valor boolean, nf_notafiscal text,
                                       nf_observacao text)
returns table (linha varchar(250))
language sql stable as $$
  with n as (
    select v.*, t.trecho, t.rota,
           concat_ws(' ', v.rem_endereco_log, v.rem_endereco, v.rem_endereco_nr, v.rem_endereco_compl) as rem_end,
           concat_ws(' ', v.dest_endereco_log, v.dest_endereco, v.dest_endereco_nr, v.dest_endereco_compl) as dest_end
      from dbo.view_relatorio_nota_despacho v
      cross join dbo.textos_impressao_nd(v.cod_grupoempresa, v.numero_nd) t
     where v.cod_grupoempresa = $1 and v.numero_nd = $2
  ), linhas as (
    select 1 as ordem, rpad(coalesce(n.sigla_grupoempresa, '') || '-' || n.cod_grupoempresa || ' ND ' || n.numero_nd, 49)
                       || 'Emissão: ' || coalesce(to_char(n.data_emissao, 'DD/MM/YYYY HH24:MI'), '') as texto from n
    union all select 2, 'Trecho: ' || n.trecho || '  Rota: ' || coalesce(n.rota, '') from n
    union all select 3, 'Remetente: ' || coalesce(n.rem_nome, '') || '  CNPJ/CPF: ' || coalesce(n.rem_cod_cnpj_cpf, '') from n
    union all select 4, '  ' || n.rem_end || ' - ' || coalesce(n.rem_bairro, '') || ' - ' || coalesce(n.rem_cidade, '')
                        || '/' || coalesce(n.rem_estado, '') from n
    union all select 5, 'Destinatário: ' || coalesce(n.dest_nome, '') || '  CNPJ/CPF: ' || coalesce(n.dest_cod_cnpj_cpf, '') from n
    union all select 6, '  ' || n.dest_end || ' - ' || coalesce(n.dest_bairro, '') || ' - ' || coalesce(n.dest_cidade, '')
                        || '/' || coalesce(n.dest_estado, '') from n
    union all select 7, 'NFs: ' || coalesce($4, '') from n
    union all select 8, 'Conteúdo: ' || coalesce(n.conteudo, '') || '  Embalagem: ' || coalesce(n.embalagem, '')
                        || '  Volumes: ' || coalesce(n.quant_tot_volume, 0)
                        || '  Peso: ' || replace(to_char(coalesce(n.quant_tot_pesotaxado, 0), 'FM9999999990.00'), '.', ',') from n
    union all select 9, 'Valor NF: ' || replace(to_char(coalesce(n.valor_tot_nota_fiscal, 0), 'FM999999999990.00'), '.', ',')
                        || '  Frete: ' || replace(to_char(case when $3 then coalesce(n.valor_tot_frete_nd, 0) else 0 end,
                                                          'FM999999999990.00'), '.', ',') from n
    union all select 10, btrim($5) from n where coalesce(btrim($5), '') <> ''
    union all select 11, 'Obs.: ' || btrim(n.observacao) from n where coalesce(btrim(n.observacao), '') <> ''
  )
  select left(l.texto, 250)::varchar(250) from linhas l order by l.ordem
$$;

-- The first three NF numbers of an ND, each followed by "," (the printed NF field).
create function dbo.texto_nfs_nd(grp integer, nd integer)
returns text
language sql stable as $$
  select coalesce(string_agg(f.numero_notafiscal || ',', '' order by f.sequencia_notafiscal), '')
    from (select x.numero_notafiscal, x.sequencia_notafiscal from dbo.nota_despacho_notafiscal x
           where x.cod_grupoempresa = $1 and x.numero_nd = $2
           order by x.sequencia_notafiscal limit 3) f
$$;

-- The database-built lines of the configured group's NDs: values always printed, the NF field
-- from the ND's first three NFs.
create function dbo.stored_retorna_relnd_rio(grpnd integer, numerond integer)
returns table (linha varchar(250))
language sql stable as $$
  select l.linha from dbo.linhas_nd_servidor($1, $2, true, dbo.texto_nfs_nd($1, $2), '') l
$$;

-- The database-built lines of the newer layout, with the texts the program prepared.
create function dbo.stored_retorna_relnd_novo_modelo(grpnd integer, numerond integer, imprime_valor boolean,
                                                    nf_notafiscal text, nf_observacao text)
returns table (linha varchar(250))
language sql stable as $$
  select l.linha from dbo.linhas_nd_servidor($1, $2, $3, $4, $5) l
$$;

-- The logged user's own print port: the row of the user bound to this session, whatever the
-- caller could name (the program's role does not write user rows).
create function dbo.stored_define_porta_impressao(porta varchar(255))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  select * into quem from dbo.exige_identidade();
  update dbo.modulousua m set porta_impress = porta
   where m.cod_grupoempresa = quem.cod_grupoempresa and upper(m.usuario) = upper(quem.usuario);
end $$;
