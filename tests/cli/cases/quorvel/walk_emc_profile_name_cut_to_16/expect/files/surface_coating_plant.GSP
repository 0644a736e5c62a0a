surface_coating_,TOG,ARO1,1.0853E-02,1.0,1.0000000
