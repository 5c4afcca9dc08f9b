-- The history of a dispatch note shown on its screen, and the debt check of its payer.

-- "NÃO" when the client has a pending invoice overdue (due before today) with a value to
-- receive, else "SIM". `iscoleta` marks a call from the pick-up order screen; the answer is the
-- same.
create function dbo.stored_fk_cliente_devedor(cnpj_cpf varchar(14), iscoleta boolean default false,
                                              out retorna varchar(3))
language plpgsql stable as $$
begin
  if exists (select 1
               from dbo.fatura f
              where f.cod_cnpj_cpf = btrim(stored_fk_cliente_devedor.cnpj_cpf)
                and f.status_pcbi = 'P'
                and f.data_vencimento < current_date
                and f.tot_liquido > 0) then
    retorna := 'NÃO';
  else
    retorna := 'SIM';
  end if;
end
$$;

-- Change log of an ND, oldest first.
create function dbo.getnotadespachoalteracoesext(cod_grupoempresa integer, num_nd integer)
returns table (usuario varchar(10), data_hora timestamp, observacao varchar(1000), valor_deleted numeric(19,4),
               valor_update numeric(19,4), campos_alterados varchar(1000))
language sql stable as $$
  select a.usuario, a.data_hora, a.observacao, a.valor_deleted, a.valor_update, a.campos_alterados
    from dbo.nota_despacho_alteracoes a
   where a.cod_grupoempresa = getnotadespachoalteracoesext.cod_grupoempresa
     and a.numero_nd = getnotadespachoalteracoesext.num_nd
   order by a.data_hora, a.id
$$;

-- Invoice log of an ND, oldest first.
create function dbo.getfaturaitemhistoricond(cod_grupoempresa integer, num_nd integer)
returns table (usuario varchar(10), dt_hora timestamp, numero_fat integer, acao varchar(1))
language sql stable as $$
  select f.usuario, f.dt_hora, f.numero_fat, f.acao
    from dbo.fatura_item_historico f
   where f.cod_grupoempresa = getfaturaitemhistoricond.cod_grupoempresa
     and f.numero_nd = getfaturaitemhistoricond.num_nd
   order by f.dt_hora, f.id
$$;

-- Log of the transport documents of an ND, by action time: the document's number with its
-- company group's sigla ("SAO-1234"), its kind, the action in words and `nr_doc`, the logged
-- number up to its first hyphen.
create function dbo.getlogdoctofiscalnd(numero_nd integer, cod_grupoempresa integer)
returns table (seq bigint, data_acao timestamp, usuario varchar(10), num_doc text, sigla_docto varchar,
               desc_docto varchar, acao text, cd_chaveacesso varchar(44), cod_grupoempresa integer,
               numero_nd integer, nr_doc text)
language sql stable as $$
  select l.seq, l.data_acao, l.usuario,
         concat_ws('-', g.sigla, l.num_doc),
         d.sigla_docto, d.desc_docto,
         case l.acao when 'I' then 'Incluir' when 'A' then 'Alterar' when 'E' then 'Excluir/Cancelar' end,
         l.cd_chaveacesso, l.cod_grupoempresa, l.numero_nd,
         split_part(l.num_doc, '-', 1)
    from dbo.nota_despacho_doctofiscal_log l
    left join dbo.docto_diversos d on d.id_docto = l.id_docto
    left join dbo.grupoempresa g on g.codigo = l.cod_grupoempresa_doc
   where l.numero_nd = getlogdoctofiscalnd.numero_nd
     and l.cod_grupoempresa = getlogdoctofiscalnd.cod_grupoempresa
   order by l.data_acao, l.seq
$$;

-- "Sim", "Não" or nothing for a flag.
create function dbo.sim_nao_nd(flag boolean)
returns varchar(3)
language sql immutable as $$
  select case flag when true then 'Sim' when false then 'Não' end
$$;

-- The redispatch legs of an ND: one row with the three legs (none when the pricing logged
-- none); the freight-agreement flags in words ("Sim"/"Não").
create function dbo.stored_log_redespacho_nd(cod_grupoempresa integer, numero_nd integer)
returns table (servico_coleta varchar(255), exige_confrete_coleta varchar(3), log_sigla_aerea_coleta varchar(3),
               modal_coleta varchar(50), transportadoras_coleta varchar(255),
               servico_transferencia varchar(255), exige_confrete_transferencia varchar(3),
               log_sigla_aerea_transferencia varchar(3), modal_transferencia varchar(50),
               transportadoras_transferencia varchar(255),
               servico_entrega varchar(255), exige_confrete_entrega varchar(3), log_sigla_aerea_entrega varchar(3),
               modal_entrega varchar(50), transportadoras_entrega varchar(255))
language sql stable as $$
  select r.servico_coleta, dbo.sim_nao_nd(r.exige_confrete_coleta), r.log_sigla_aerea_coleta, r.modal_coleta,
         r.transportadoras_coleta,
         r.servico_transferencia, dbo.sim_nao_nd(r.exige_confrete_transferencia), r.log_sigla_aerea_transferencia,
         r.modal_transferencia, r.transportadoras_transferencia,
         r.servico_entrega, dbo.sim_nao_nd(r.exige_confrete_entrega), r.log_sigla_aerea_entrega, r.modal_entrega,
         r.transportadoras_entrega
    from dbo.nota_despacho_log_redespacho r
   where r.cod_grupoempresa = stored_log_redespacho_nd.cod_grupoempresa
     and r.numero_nd = stored_log_redespacho_nd.numero_nd
$$;
